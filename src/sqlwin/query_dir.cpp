/*
 * Lists a query folder, sorts the listing and converts between typed names and paths.
 * list_query_dir gives every entry sort keys as text, built so that plain string comparison puts
 * them in order, and sort_entries relies on that. do_sort merely updates the process-wide sort
 * state; the caller then passes that state to sort_entries. Nothing here shows a message: trouble
 * while listing is counted in errors.
 */
#include "sqlwin/query_dir.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "core/display_formats.h"
#include "core/file_names.h"
#include "core/text_basics.h"

namespace fs = std::filesystem;

namespace vyx {
namespace {

// Reduces a formatted time to a sortable key: "2024-03-05 14:07:09" becomes "20240305140709".
std::string digits_of(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

std::string group_thousands(const std::string& digits) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: "1234567"
        // gets one before the 2 and one before the 5. The test on i keeps "123456" from starting
        // with a comma.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// File times run on their own clock, so they are moved to the system clock before being cut to the
// precision of date_time.
date_time to_date_time(fs::file_time_type t) {
    return std::chrono::time_point_cast<date_time::duration>(std::chrono::file_clock::to_sys(t));
}

}  // namespace

std::string mask_extension(const std::string& mask) {
    const std::size_t dot = mask.rfind('.');
    return dot == std::string::npos ? "" : mask.substr(dot + 1);
}

std::string size_display(std::uint64_t bytes) {
    return group_thousands(std::to_string(bytes));
}

// Zeros on the left make text order match number order for sizes of up to nine digits: 1234
// becomes "000,001,234" and sorts before "000,020,000".
std::string size_sort_key(std::uint64_t bytes) {
    std::string d = std::to_string(bytes);
    if (d.size() < 9) d = std::string(9 - d.size(), '0') + d;
    return group_thousands(d);
}

std::vector<dir_entry> list_query_dir(const std::string& dir, const std::string& mask,
                                      date_time listed_at, int& errors) {
    std::vector<dir_entry> out;
    errors = 0;
    const std::string ext = mask_extension(mask);
    std::string folder = dir;
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    // A folder that cannot be opened gives an empty list and one error, not an exception.
    if (ec) {
        ++errors;
        return out;
    }
    const std::string listed = digits_of(format_date_time(listed_at));
    for (; it != end; it.increment(ec)) {
        if (ec) {
            ++errors;
            break;
        }
        try {
            const std::string name = it->path().filename().string();
            if (name.empty() || name[0] == '.') continue;
            const std::string entry_ext = get_file_ext(name);
            if (name.find('.') != std::string::npos && entry_ext == "sys") continue;
            std::error_code sec;
            const bool is_dir = it->is_directory(sec);
            // A failed check counts as false, so a dangling link is dropped here without an error.
            // A link to a folder counts as a folder.
            if (!is_dir && !it->is_regular_file(sec)) continue;
            dir_entry e;
            e.name = name;
            e.is_dir = is_dir;
            // A name without a dot has no extension here, whatever get_file_ext returns for it.
            e.ext = name.find('.') == std::string::npos ? "" : entry_ext;
            const std::string path = folder + name;
            if (is_dir) {
                // The leading "0" or "1" keeps folders ahead of files when names sort ascending,
                // and behind them when descending.
                e.name_key = "0" + path;
                e.date_key = listed;
            } else {
                // The mask applies to files alone; folders were handled above, so the user can
                // still move through them.
                if (ext != "*" && !iequals(e.ext, ext)) continue;
                const date_time t = to_date_time(it->last_write_time());
                const std::uint64_t size = it->file_size();
                e.modified = format_file_time(t);
                e.size_text = size_display(size);
                e.name_key = "1" + path;
                e.date_key = digits_of(format_date_time(t));
                e.size_key = size_sort_key(size);
            }
            out.push_back(std::move(e));
        } catch (const std::exception&) {
            // The entry could not be read (removed meanwhile, no access): it
            // counts as one error and the listing goes on.
            ++errors;
        }
    }
    return out;
}

void sort_entries(std::vector<dir_entry>& entries, int key, int order) {
    auto field = [key](const dir_entry& e) -> const std::string& {
        return key == 4 ? e.date_key : key == 5 ? e.size_key : e.name_key;
    };
    // Descending order swaps the operands instead of reversing the result, so entries with equal
    // keys keep their earlier order both ways.
    std::stable_sort(entries.begin(), entries.end(), [&](const dir_entry& a, const dir_entry& b) {
        return order == 1 ? field(b) < field(a) : field(a) < field(b);
    });
}

// A first click on the date (4) gives order 1, a second gives 0, and a click on the name (3) then
// starts at 0.
void do_sort(int sortcol) {
    if (file_sorted && file_sort_key == sortcol) {
        file_sort_order = file_sort_order == 0 ? 1 : 0;
    } else {
        file_sort_key = sortcol;
        file_sort_order = sortcol == 4 ? 1 : 0;
    }
    file_sorted = true;
}

std::string typed_file_name(const std::string& typed, const std::string& mask) {
    std::string name = trim(typed);
    const std::string tail = mask.size() > 2 ? mask.substr(2) : "";
    const std::size_t slash = name.rfind('/');
    // Only the last part is tested for a dot, so "v1.0/abc" with "*.sql" still becomes
    // "v1.0/abc.sql". A text ending in "/" has an empty last part and is left as it is.
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    if (!last.empty() && last.find('.') == std::string::npos && tail != "*" && !tail.empty())
        name += "." + tail;
    return name;
}

std::string typed_file_path(const std::string& dir, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Undoes what typed_file_name adds: with "*.sql", "abc.sql" is shown as "abc", while "abc.txt"
// keeps its extension so that it is not taken for "abc.sql".
std::string shown_file_name(const std::string& name, const std::string& mask) {
    if (name.find('.') == std::string::npos) return name;
    return get_file_ext(name) == mask_extension(mask) ? strip_file_ext(name) : name;
}

// "/a/b/" gives "/a/" and "/a/" gives "/". A relative name without a slash has no parent to cut to
// and comes back unchanged.
std::string dir_up(const std::string& dir) {
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    if (d == "/" || d.empty()) return "/";
    const std::size_t slash = d.rfind('/');
    if (slash == std::string::npos) return dir;
    return slash == 0 ? "/" : d.substr(0, slash + 1);
}

}  // namespace vyx
