/*
 * Reads and writes SQL files whose leading lines can carry descriptions and values of parameters,
 * and keeps the recently used folders, files and tables. Writing turns the rows into header lines
 * through encode_header_value; reading takes them off again in query_strip_parms, which decodes
 * each value, so the codes on both sides must change together. The two readers can also answer
 * with marker lines that name the files instead of giving their contents. The recent lists are
 * shared program state: query_read and query_write update them, query_read_mult does not.
 */
#include "exec/query_files.h"

#include <stdexcept>

#include "connect/password_crypt.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/file_names.h"
#include "core/files.h"
#include "core/host.h"
#include "core/sql_lines.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"

namespace vyx {
namespace {

const std::string enc_marker = "<vyxenc>";
constexpr std::int64_t large_file = 100000;

// The first line of text (without its LF and a final CR) and the rest.
// Takes the first line off text; CR LF, LF and CR alone end a line.
std::string take_line(std::string& text) {
    const std::size_t end = text.find_first_of("\r\n");
    std::string line = text.substr(0, end);
    if (end == std::string::npos) {
        text.clear();
    } else {
        // CR LF has to go as one line end. If only the CR were removed, the LF left in front would
        // hide the next header line from query_strip_parms, which looks only at the start of the
        // text.
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.erase(0, end + (crlf ? 2 : 1));
    }
    return line;
}

bool starts_with(const std::string& text, const std::string& head) {
    return text.compare(0, head.size(), head) == 0;
}

std::string header_lines(const parm_rows& rows) {
    std::string out;
    for (const parm_row& row : rows) {
        // A row with only a value still gets an empty "--#" line, because the reader drops a value
        // that has no description before it.
        if (row.caption.empty() && row.value.empty()) continue;
        out += "--#" + flatten_text(row.caption, 200) + crlf + "--@" +
               encode_header_value(row.value, iequals(row.kind, "pwd")) + crlf;
    }
    return out;
}

// Reads one file for query_read_mult: its text without the header lines,
// which go to header.
std::string read_stripped(const std::string& path, parm_rows& header) {
    read_outcome r = read_file(path);
    return query_strip_parms(r.text, header);
}

}  // namespace

std::string encode_header_value(const std::string& value, bool password) {
    if (password) {
        std::string enc = encrypt_password(value, 2);
        // The encrypted text loses its line breaks so that it fits on one header line;
        // decode_header_value passes it to decrypt_password in that joined form.
        return enc_marker + replace_all(replace_all(enc, "\r", ""), "\n", "");
    }
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        // A "<" is coded only where "<vyx" begins: "a<b" stays as it is, while a typed "<vyxlf>"
        // is written "<vyxlt>vyxlf>". This also keeps an ordinary value that begins with
        // "<vyxenc>" from being read back as a password.
        if (c == '\r')
            out += "<vyxcr>";
        else if (c == '\n')
            out += "<vyxlf>";
        else if (c == '<' && value.compare(i, 4, "<vyx") == 0)
            out += "<vyxlt>";
        else
            out += c;
    }
    return out;
}

std::string decode_header_value(const std::string& text, bool& password) {
    // password is set in either case. An encrypted value that cannot be decrypted reads as empty
    // but is still reported as a password.
    password = starts_with(text, enc_marker);
    if (password) {
        std::optional<std::string> plain = decrypt_password(text.substr(enc_marker.size()));
        return plain ? *plain : std::string();
    }
    static const std::pair<const char*, const char*> codes[] = {
        {"<vyxcr>", "\r"}, {"<vyxlf>", "\n"}, {"<vyxlt>", "<"}};
    std::string out;
    // Each step passes one whole code or one plain character, and decoded text is not looked at
    // again: "<vyxlt>vyxlf>" gives "<" and then the plain text "vyxlf>", not a line break.
    for (std::size_t i = 0; i < text.size();) {
        bool coded = false;
        for (const auto& [code, plain] : codes) {
            std::size_t n = std::char_traits<char>::length(code);
            if (text.compare(i, n, code) != 0) continue;
            out += plain;
            i += n;
            coded = true;
            break;
        }
        if (!coded) out += text[i++];
    }
    return out;
}

std::string run_from_file_marker(const std::string& path) {
    return "<file>" + path + " <startline>1";
}

std::string query_strip_parms(const std::string& input, parm_rows& header) {
    std::string text = input;
    header.clear();
    // Goes round until a pass removes nothing. With the lines "--#City", "--@Rome" and "select ?",
    // the first pass takes both header lines into one row, the second finds nothing, and "select
    // ?" is returned.
    for (bool removed = true; removed;) {
        removed = false;
        for (const char* head : {"#", "--#"}) {
            if (!starts_with(text, head)) continue;
            std::string desc = take_line(text).substr(std::string(head).size());
            removed = true;
            header.emplace_back().caption = desc;
        }
        for (const char* head : {"@", "--@"}) {
            if (!starts_with(text, head)) continue;
            std::string value = take_line(text).substr(std::string(head).size());
            removed = true;
            // A value line ahead of the first description is taken off the text but has no row to
            // go to. A second value line after one description replaces the first value.
            if (header.empty()) continue;
            bool pwd = false;
            header.back().value = decode_header_value(value, pwd);
            if (pwd) header.back().kind = "pwd";
        }
    }
    return text;
}

std::string query_strip_parms(const std::string& text) {
    parm_rows header;
    return query_strip_parms(text, header);
}

bool query_write(const std::string& path, std::string& file_time, const std::string& sql,
                 const parm_rows* header, bool ask_first, bool message) {
    std::string err;
    try {
        if (trim(path).empty()) {
            msgbox("Enter a file name ");
            return false;
        }
        std::string file, folder;
        split_path(path, file, folder);
        bool exists = fileexists(path);
        if (ask_first && exists &&
            ask("Overwrite contents of " + path + "?", msg_buttons::yes_no, msg_answer::no) !=
                msg_answer::yes)
            return false;
        if (exists && is_readonly(path)) {
            msgbox("Cannot save a Read Only file", msg_icon::warning);
            return false;
        }
        std::string text = (header ? header_lines(*header) : "") + sql;
        write_options o;
        o.detect_unicode = true;
        err = write_file(path, text, new_file_for::user, o);
        if (!err.empty()) {
            if (err.find("denied") != std::string::npos)
                err += crlf +
                       "You must save your query into a different directory. You can change the "
                       "directory queries are saved in with Options > File Locations";
            msgbox(err, msg_icon::warning);
            return false;
        }
        if (message) msgbox("Query saved to file " + path);
        // Set only after a finished write, so a refused or failed one leaves the caller's
        // file_time as it was.
        file_time = get_file_datetime(path);
        recent_dir_add(folder, path);
        return true;
    } catch (const std::exception& e) {
        trace_error("query_write", e.what());
        if (!err.empty()) msgbox(err, msg_icon::warning);
        return false;
    }
}

query_reading query_read(const std::string& path, bool check, parm_rows* header) {
    if (check) {
        std::int64_t size = file_size(path);
        if (size > large_file && ask("This is a very large file (" + std::to_string(size) +
                                         " bytes). Do you wish to use Run from File instead?",
                                     msg_buttons::yes_no, msg_answer::no) == msg_answer::yes) {
            recent_query_add(path);
            return {run_from_file_marker(path), true};
        }
        if (size == 0 && !fileexists(path)) {
            msgbox("File " + path + " does not exist", msg_icon::error);
            return {};
        }
    }
    // Without check, a missing file is an empty text that counts as read, and neither header nor
    // the recent list changes.
    if (!fileexists(path)) return {"", true};
    read_outcome r = read_file(path);
    if (!r.ok()) {
        msgbox("Error reading file " + path + crlf + r.error, msg_icon::error);
        current_host().restore_cursor();
        return {};
    }
    parm_rows read_header;
    query_reading read{query_strip_parms(r.text, read_header), true};
    if (header) *header = std::move(read_header);
    recent_query_add(path);
    return read;
}

query_reading query_read_mult(const std::vector<std::string>& files, bool run_from_file,
                              parm_rows* header) {
    try {
        if (!run_from_file) {
            const std::string delim = get_stmt_delim();
            std::string joined;
            bool use_marker = false;
            for (const std::string& f : files) {
                std::int64_t len = file_len(f);
                if (len > large_file &&
                    ask("File " + get_file_name(f) + " is very large (" + std::to_string(len) +
                            " bytes). Do you wish to use Run from File instead?",
                        msg_buttons::yes_no, msg_answer::no) == msg_answer::yes) {
                    // One Yes decides for all the files: the texts joined so far are dropped and
                    // every file gets a marker line below, the small ones too.
                    use_marker = true;
                    break;
                }
                parm_rows read_header;
                std::string text = read_stripped(f, read_header);
                if (header) *header = std::move(read_header);
                // Keeps the last statement of one file from running into the first of the next.
                // With the delimiter ";", "select 1" gets one added, while "select 2;" and a line
                // break already ends with it and is left alone.
                if (!delim.empty() && !rtrim_white(text).ends_with(delim)) text += delim;
                joined = append_sep(joined, text, crlf);
            }
            if (!use_marker) return {std::move(joined), true};
        }
        std::string markers;
        for (const std::string& f : files)
            markers = append_sep(markers, run_from_file_marker(f), crlf);
        return {std::move(markers), true};
    } catch (const std::exception& e) {
        report_error("query_read_mult", e);
    }
    return {};
}

void recent_dir_add(const std::string& folder, const std::string& file) {
    std::string dir = folder;
    // An empty folder becomes "/" here and is turned away like the root folder; the file is then
    // not recorded either.
    if (dir.empty() || dir.back() != '/') dir += '/';
    if (dir == "/") return;
    recent_list_add(dir, recent_dirs, 10);
    recent_query_add(file);
}

void recent_query_add(const std::string& path) {
    if (path.empty()) return;
    recent_list_add(path, recent_queries, 10);
}

void recent_table_add(const std::string& name) {
    if (name.empty()) return;
    recent_list_add(name, recent_tables, 10);
}

}  // namespace vyx
