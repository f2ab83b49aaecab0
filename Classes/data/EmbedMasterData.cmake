# Turns the master tables' CSV files into one C++ source that holds each table as the text the
# tables parse: rows joined by "<EOL>", a final "<EOL>". Run at build time:
#   cmake -DCSV_DIR=<folder> -DOUTPUT=<file.cpp> -P EmbedMasterData.cmake
# Each text is written as raw string literals of at most kChunk bytes, cut at row boundaries, so no
# compiler's literal length limit is reached; the pieces are joined once at run time.
cmake_minimum_required(VERSION 3.21)

set(kChunk 12000)
set(kDelimiter "csv")

file(GLOB csv_files "${CSV_DIR}/*.csv")
list(SORT csv_files)

set(body "")
set(table "")
foreach(csv_file IN LISTS csv_files)
    get_filename_component(name "${csv_file}" NAME_WE)
    file(READ "${csv_file}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REGEX REPLACE "\n+$" "" text "${text}")
    string(FIND "${text}" ")${kDelimiter}\"" collision)
    if(NOT collision EQUAL -1)
        message(FATAL_ERROR "${csv_file}: holds the raw-string delimiter )${kDelimiter}\"")
    endif()
    # Newlines at the end of the file end it; a blank line inside the file stays an (empty) row.
    string(APPEND text "\n")

    set(chunks "")
    string(LENGTH "${text}" remaining)
    while(remaining GREATER 0)
        if(remaining GREATER kChunk)
            string(SUBSTRING "${text}" ${kChunk} -1 tail)
            string(FIND "${tail}" "\n" cut)
            if(cut EQUAL -1)
                set(cut ${remaining})
            else()
                math(EXPR cut "${kChunk} + ${cut} + 1")
            endif()
        else()
            set(cut ${remaining})
        endif()
        string(SUBSTRING "${text}" 0 ${cut} piece)
        string(SUBSTRING "${text}" ${cut} -1 text)
        math(EXPR remaining "${remaining} - ${cut}")
        string(REPLACE "\n" "<EOL>" piece "${piece}")
        string(APPEND chunks "    R\"${kDelimiter}(${piece})${kDelimiter}\",\n")
    endwhile()

    string(MAKE_C_IDENTIFIER "${name}" ident)
    string(APPEND body "const char* const k_${ident}[] = {\n${chunks}    nullptr};\n\n")
    string(APPEND table "    {\"${name}\", k_${ident}},\n")
endforeach()

set(content "// Generated from Classes/data/csv by EmbedMasterData.cmake; do not edit.
#include \"data/MasterDataText.h\"

#include \"common/CommonDefines.h\"

#include <cstring>
#include <map>
#include <string>

namespace {

${body}struct Entry
{
    const char* name;
    const char* const* chunks;
};

const Entry kEntries[] = {
${table}    {nullptr, nullptr}};

} // namespace

const char* getMasterDataText(const char* tableName)
{
    // Joined on first use and kept for the life of the program, so the pointer stays valid.
    static std::map<std::string, std::string> joined;
    if (tableName == nullptr)
    {
        return \"\";
    }
    const auto cached = joined.find(tableName);
    if (cached != joined.end())
    {
        return cached->second.c_str();
    }
    for (const Entry* entry = kEntries; entry->name != nullptr; ++entry)
    {
        if (std::strcmp(entry->name, tableName) == 0)
        {
            std::string text;
            for (const char* const* chunk = entry->chunks; *chunk != nullptr; ++chunk)
            {
                text += *chunk;
            }
            return joined.emplace(tableName, std::move(text)).first->second.c_str();
        }
    }
    return \"\";
}
")

file(WRITE "${OUTPUT}" "${content}")
