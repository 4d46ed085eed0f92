#pragma once
// Output file names and texts of an export: the check before an export
// starts, the placeholders of file names and of the before and after
// texts, and file URLs for links from HTML and Excel output.
//
// UI thread only.
#include <cstdint>
#include <string>

#include "output/export_options.h"

namespace vyx {

// Checks the options' file before an export: "" when it may go ahead, else
// the message. With prompt the message is shown, and an existing file may
// be overwritten after the user says Yes. Without options: export_opts (the
// Export Options window's).
std::string check_export_file(const export_options& options, bool prompt);
std::string check_export_file(bool prompt);

// "<schema>", "<time>" (local yyyymmddhhmmss) and "<table>" replaced, in
// that order, every occurrence, exact case.
std::string expand_file_placeholders(const std::string& name, const std::string& schema,
                                     const std::string& table);
// The same for a path the export writes to (its file, its long-value files'
// prefix): the schema and the table, names the database gave, each stay one
// file name of the path's folder (safe_file_name).
std::string expand_path_placeholders(const std::string& path, const std::string& schema,
                                     const std::string& table);

// One line of a before or after text: "<blank>" removed, "<numrows>",
// "<sql>" and "<sqlc>" (the SQL on one line) replaced. Without sql: the
// SQL text of export_opts (the Export Options window's).
std::string expand_text_placeholders(const std::string& line, std::int32_t numrows,
                                     const std::string& sql);
std::string expand_text_placeholders(const std::string& line, std::int32_t numrows);

// "file://localhost" + the absolute path (backslashes become slashes).
std::string file_url(const std::string& path);

}  // namespace vyx
