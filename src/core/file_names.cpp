/*
 * Cuts and rebuilds file names by text search alone, without touching the disk, and matches them
 * against wildcards. Folder parts end at the last slash, extensions start at the last dot. The
 * extension functions search the whole string, so a folder's dot counts unless get_file_name has
 * removed the folder first. Matching compares bytes but steps over whole UTF-8 characters through
 * next_char.
 */
#include "core/file_names.h"

namespace vyx {

std::string get_file_dir(const std::string& path) {
    std::size_t p = path.rfind('/');
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string get_file_name(const std::string& path) {
    std::size_t p = path.rfind('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

std::string get_file_ext(const std::string& file_name) {
    std::size_t p = file_name.rfind('.');
    return p == std::string::npos ? std::string() : file_name.substr(p + 1);
}

std::string strip_file_ext(const std::string& file_name) {
    std::size_t p = file_name.rfind('.');
    return p == std::string::npos ? file_name : file_name.substr(0, p);
}

// The root folder's slash is dropped too: "/a" gives an empty dir, just as "a" does.
void split_path(const std::string& path, std::string& file, std::string& dir) {
    std::size_t p = path.rfind('/');
    file = p == std::string::npos ? path : path.substr(p + 1);
    dir = p == std::string::npos ? std::string() : path.substr(0, p);
}

std::string insert_before_ext(const std::string& file_name, const std::string& text) {
    std::size_t p = file_name.rfind('.');
    if (p == std::string::npos) return file_name + text;
    return file_name.substr(0, p) + text + file_name.substr(p);
}

std::string safe_file_name(const std::string& name) {
    std::string out = name;
    // The unsigned cast keeps UTF-8 bytes of 0x80 and above from counting as negative, and so as
    // control characters, where char is signed.
    for (char& ch : out)
        if (ch == '/' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20) ch = '_';
    return out;
}

std::string query_name_from_file(const std::string& path) {
    if (path.empty()) return "";
    const std::string name = get_file_name(path);
    // The comparison is case-sensitive: "a.SQL" stays whole.
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".sql") == 0)
        return name.substr(0, name.size() - 4);
    return name;
}

namespace {

// The byte after the UTF-8 character that starts at i.
std::size_t next_char(const std::string& text, std::size_t i) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    return i;
}

}  // namespace

bool name_matches(const std::string& pattern, const std::string& name) {
    // Greedy with one step back to the last "*": linear for the patterns
    // file names hold.
    std::size_t p = 0, n = 0;
    // star is the pattern position after the last "*", star_n where the name resumes after its
    // run.
    std::size_t star = std::string::npos, star_n = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = ++p;
            star_n = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n = next_char(name, n);
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (star != std::string::npos) {
            // The last "*" takes one more character and matching resumes behind it: for "*ab" on
            // "aab", "b" fails at 1, so p and n both return to 1 and the rest matches.
            p = star;
            n = star_n = next_char(name, star_n);
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Pattern left over fails the match: "a?" on "a" stops at p = 1 of 2.
    return p == pattern.size();
}

}  // namespace vyx
