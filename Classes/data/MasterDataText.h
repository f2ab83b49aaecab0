#pragma once

// The master tables' CSV texts, embedded at build time from Classes/data/csv/<name>.csv: rows joined
// by "<EOL>" with a final "<EOL>". Returns "" for a table that has no file.
const char* getMasterDataText(const char* tableName);
