#pragma once

#include "library/StringUtility.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Cell access for the row parsers: a row shorter than the column read gives an empty cell, so a
// short row never reads past its cells.
namespace csvcell {

inline const std::string& text(const std::vector<std::string>& row, std::size_t column)
{
    static const std::string kEmpty;
    return column < row.size() ? row[column] : kEmpty;
}

inline std::uint32_t uint32(const std::vector<std::string>& row, std::size_t column)
{
    return string2value<unsigned int>(text(row, column));
}

// A text cell with every "<br>" turned into a line feed.
inline std::string multiline(const std::vector<std::string>& row, std::size_t column)
{
    return replaceAll(text(row, column), "<br>", "\n");
}

} // namespace csvcell

// Base of every keyed master table: the CSV text held in the program, parsed once into records in
// file order (duplicates kept) and a map from ID to the last record with that ID.
template <typename T> class CDatabaseBase
{
public:
    CDatabaseBase() = default;
    virtual ~CDatabaseBase() = default;

    CDatabaseBase(const CDatabaseBase&) = delete;
    CDatabaseBase& operator=(const CDatabaseBase&) = delete;

    void loadData()
    {
        const std::vector<std::vector<std::string>> pieces = splitCSV(getCSVText(), getRowSeparator());
        if (pieces.empty())
        {
            return;
        }
        // The piece after the last row separator is not a row.
        const std::size_t end = pieces.size() - 1;
        const std::size_t headerRows = getHeaderRowCount();
        if (end <= headerRows)
        {
            return;
        }
        clearData();
        for (std::size_t i = headerRows; i < end; ++i)
        {
            parseData(pieces[i]);
        }
        buildDataMap();
    }

    virtual std::uint32_t getDataCount() const { return static_cast<std::uint32_t>(rows.size()); }

    // The caller keeps index below the count; an index past the end gives the default record.
    virtual T getDataWithIndex(std::uint32_t index) const { return index < rows.size() ? rows[index] : T(); }

    virtual T getDataWithID(std::uint32_t id) const
    {
        const auto found = dataMap.find(id);
        return found != dataMap.end() ? found->second : T();
    }

    virtual std::vector<T> getAllData() const { return rows; }

    virtual void clearData()
    {
        rows.clear();
        dataMap.clear();
    }

    virtual void parseData(std::vector<std::string> row) { (void)row; }

    virtual void buildDataMap()
    {
        for (const T& record : rows)
        {
            dataMap[record.id] = record;
        }
    }

    virtual std::uint32_t getHeaderRowCount() const { return 3; }
    virtual const char* getFileName() const { return "invalid.csv"; }
    virtual std::string getCSVText() const
    {
        const char* text = getCSVString();
        return text != nullptr ? std::string(text) : std::string();
    }
    virtual const char* getCSVString() const { return ""; }
    virtual const char* getRowSeparator() const { return "<EOL>"; }

protected:
    // Filters scan the rows in file order and return copies of every match.
    template <typename Pred> std::vector<T> filterRows(Pred pred) const
    {
        std::vector<T> result;
        for (const T& record : rows)
        {
            if (pred(record))
            {
                result.push_back(record);
            }
        }
        return result;
    }

    // The first match in file order, or the default record.
    template <typename Pred> T findFirst(Pred pred) const
    {
        for (const T& record : rows)
        {
            if (pred(record))
            {
                return record;
            }
        }
        return T();
    }

    std::vector<T> rows;
    std::map<std::uint32_t, T> dataMap;
};
