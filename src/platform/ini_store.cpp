/*
 * Holds settings in memory as sections of string or number values and converts them from and to
 * INI text. Loading passes the file's bytes to parse, which fills the store through section_for
 * and add; saving builds the text and gives it to save_text, which puts a finished part file in
 * the target's place. Sections and entries sit in vectors in file order, and the indexes map
 * lower-case names to positions in them, so an erase must be followed by a reindex. A caller
 * changing a shared file holds an ini_lock across load, set and save, as none of these takes it.
 */
#include "platform/ini_store.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/file_replace.h"
#include "platform/system.h"

namespace vyx::platform {
namespace {

// Sections and keys are matched without regard to (ASCII) case.
std::string folded(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Must treat case exactly as folded() does: small sections are compared with this and larger ones
// through folded keys, and a key has to match alike in both.
bool same_text(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

constexpr const char* dword_prefix = "dword:";

// A text needs quoting when reading it back raw would change it.
bool needs_quotes(const std::string& s, bool is_key) {
    if (s.empty()) return false;
    if (s.front() == '"' || s.front() == ' ' || s.back() == ' ' || s.front() == '\t' ||
        s.back() == '\t')
        return true;
    // The string dword:5 written raw would come back as the number 5.
    if (!is_key && s.rfind(dword_prefix, 0) == 0) return true;
    if (is_key && (s.front() == '[' || s.front() == ';' || s.front() == '#')) return true;
    for (char c : s) {
        if (static_cast<unsigned char>(c) < 0x20) return true;
        // parse splits an unquoted line at its first '=', so a value may hold more of them but a
        // key may not. A backslash alone needs no quotes: C:\dir is written and read raw, as
        // escapes count only inside quotes.
        if (is_key && c == '=') return true;
    }
    return false;
}

std::string quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast keeps bytes from 0x80 up, as in UTF-8 text, out of this branch where
                // char is signed. Two hex digits are written because unquote takes exactly two:
                // byte 1 becomes \x01.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(c));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// Reads a quoted text starting at s[pos] == '"'; pos ends after the closing quote.
std::string unquote(const std::string& s, size_t& pos) {
    std::string out;
    ++pos;
    while (pos < s.size() && s[pos] != '"') {
        char c = s[pos++];
        if (c != '\\' || pos >= s.size()) {
            out += c;
            continue;
        }
        char e = s[pos++];
        switch (e) {
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'x':
                if (pos + 2 <= s.size()) {
                    out += static_cast<char>(std::stoi(s.substr(pos, 2), nullptr, 16));
                    pos += 2;
                }
                break;
            default:
                out += e;
        }
    }
    // Without a closing quote the text runs to the end and pos stays at s.size(), which makes
    // parse skip a line whose key is left open.
    if (pos < s.size()) ++pos;
    return out;
}

std::string encode_value(const ini_value& v) {
    if (v.is_dword) return dword_prefix + std::to_string(v.dword);
    return needs_quotes(v.text, false) ? quote(v.text) : v.text;
}

// The order of the tests settles the kind: a quoted value is a string whatever it holds, then the
// prefix with digits up to the end is a number, and the rest is raw text. So dword:12 gives 12,
// while dword:12x and a bare dword: stay strings.
ini_value decode_value(const std::string& raw) {
    ini_value v;
    if (!raw.empty() && raw.front() == '"') {
        size_t pos = 0;
        v.text = unquote(raw, pos);
        return v;
    }
    if (raw.rfind(dword_prefix, 0) == 0) {
        std::string digits = raw.substr(std::strlen(dword_prefix));
        char* end = nullptr;
        unsigned long n = std::strtoul(digits.c_str(), &end, 10);
        if (!digits.empty() && end && *end == '\0') {
            v.is_dword = true;
            v.dword = static_cast<std::uint32_t>(n);
            return v;
        }
    }
    v.text = raw;
    return v;
}

}  // namespace

// A section of this many entries or fewer is searched in order; a larger
// one through its index.
constexpr std::size_t unindexed_entries = 16;

void ini_file::section_data::add(std::string key, ini_value value) {
    // Done before the push, while entries.size() is still the new entry's position and key has not
    // been moved from. emplace leaves a key already there alone, so among duplicates the first
    // stays the one found.
    if (!index.empty()) index.emplace(folded(key), entries.size());
    entries.push_back({std::move(key), std::move(value)});
    if (index.empty() && entries.size() > unindexed_entries) reindex();
}

void ini_file::section_data::reindex() {
    index.clear();
    // An empty index tells find to search in order, so a section that shrinks back to 16 entries
    // returns to that; the 17th entry builds the index again.
    if (entries.size() <= unindexed_entries) return;
    for (std::size_t i = 0; i < entries.size(); ++i) index.emplace(folded(entries[i].key), i);
}

std::size_t ini_file::section_data::find(const std::string& key) const {
    if (index.empty()) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (same_text(entries[i].key, key)) return i;
        return entries.size();
    }
    auto it = index.find(folded(key));
    return it == index.end() ? entries.size() : it->second;
}

void ini_file::reindex() {
    index_.clear();
    for (std::size_t i = 0; i < sections_.size(); ++i) index_.emplace(folded(sections_[i].name), i);
}

// The pointer leads into sections_ and holds only until a section is added or removed.
ini_file::section_data* ini_file::find_section(const std::string& name) {
    auto it = index_.find(folded(name));
    return it == index_.end() ? nullptr : &sections_[it->second];
}

const ini_file::section_data* ini_file::find_section(const std::string& name) const {
    auto it = index_.find(folded(name));
    return it == index_.end() ? nullptr : &sections_[it->second];
}

ini_file::section_data& ini_file::section_for(const std::string& name) {
    if (section_data* s = find_section(name)) return *s;
    index_.emplace(folded(name), sections_.size());
    sections_.push_back({name, {}, {}});
    return sections_.back();
}

bool ini_file::load(const std::string& path, std::string& error) {
    // Cleared before the file is opened, so a failed load leaves an empty store, not the earlier
    // settings.
    sections_.clear();
    index_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errno == ENOENT || !std::filesystem::exists(path)) return true;
        error = std::strerror(errno);
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        error = std::strerror(errno);
        return false;
    }
    parse(bytes.view());
    return true;
}

// current is the section that entries go to; those ahead of the first heading are dropped. Blank
// lines and comments are not stored, so a later save writes the file without them. A heading met
// twice goes on filling the same section.
void ini_file::parse(std::string_view text) {
    sections_.clear();
    index_.clear();
    section_data* current = nullptr;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            // The last ']' closes the name, so [a]b] names the section a]b; with none, the rest of
            // the line is the name.
            const std::size_t close = line.rfind(']');
            current = &section_for(std::string(line.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
            continue;
        }
        if (!current) continue;
        std::string key;
        size_t pos = 0;
        const std::string whole(line);
        if (line[0] == '"') {
            key = unquote(whole, pos);
            if (pos >= whole.size() || whole[pos] != '=') continue;
        } else {
            pos = whole.find('=');
            if (pos == std::string::npos) continue;
            key = whole.substr(0, pos);
        }
        // add does not look for the key first, so a repeated key is kept and written back while
        // get returns the first: after a=1 and A=2, a gives 1.
        current->add(std::move(key), decode_value(whole.substr(pos + 1)));
    }
}

std::string ini_file::text() const {
    std::string out;
    for (const auto& s : sections_) {
        // A section left without keys writes no heading, so it is gone after the next load.
        if (s.entries.empty()) continue;
        out += '[' + s.name + "]\n";
        for (const auto& e : s.entries) {
            out += needs_quotes(e.key, true) ? quote(e.key) : e.key;
            out += '=';
            out += encode_value(e.value);
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

bool ini_file::save(const std::string& path, std::string& error) const {
    return save_text(path, text(), error);
}

bool ini_file::save_text(const std::string& path, const std::string& data, std::string& error) {
    std::error_code ec;
    std::filesystem::path target(path);
    // Settings kept elsewhere through a link (dotfiles in a repository): the
    // file the link points to is replaced and the link stays.
    if (std::filesystem::is_symlink(target, ec))
        target = std::filesystem::weakly_canonical(target, ec);
    if (target.has_parent_path()) {
        if (!make_private_dirs(target.parent_path().string(), ec)) {
            error = ec.message();
            return false;
        }
    }
    // Written beside the file and put in its place when whole (the old
    // file's permissions and owner kept), as every file the program
    // replaces is: a failed write leaves the old settings whole, and a part
    // file a killed run left is removed by the next save.
    const std::string part = part_file_beside(target.string(), ".part");
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    int err = fd < 0 ? errno : 0;
    // write may take only part of the data, so p advances by what was taken and the rest is tried
    // again. After a failed open err is already set and the loop is skipped.
    for (const char *p = data.data(), *end = p + data.size(); err == 0 && p < end;) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(end - p));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n > 0) p += n;
    }
    // The data must be on disk before the part file takes the target's place, or a crash could
    // leave an incomplete file under the real name. The close runs even after an error, and the
    // first error is the one reported.
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (fd >= 0 && ::close(fd) != 0 && err == 0) err = errno;
    if (err == 0) err = put_part_in_place(part, target.string());
    if (err == 0) return true;
    ::unlink(part.c_str());
    part_file_done(part);
    error = errno_text(err);
    return false;
}

std::optional<ini_value> ini_file::get(const std::string& section, const std::string& key) const {
    const section_data* s = find_section(section);
    if (!s) return std::nullopt;
    const std::size_t at = s->find(key);
    if (at == s->entries.size()) return std::nullopt;
    return s->entries[at].value;
}

void ini_file::set(const std::string& section, const std::string& key, const ini_value& value) {
    section_data& s = section_for(section);
    const std::size_t at = s.find(key);
    if (at < s.entries.size()) {
        s.entries[at].value = value;
        return;
    }
    s.add(key, value);
}

bool ini_file::remove_key(const std::string& section, const std::string& key) {
    section_data* s = find_section(section);
    if (!s) return false;
    const std::size_t at = s->find(key);
    if (at == s->entries.size()) return false;
    s->entries.erase(s->entries.begin() + static_cast<std::ptrdiff_t>(at));
    // Entries behind the erased one have moved down by one, so the indexed positions no longer
    // fit.
    s->reindex();
    return true;
}

bool ini_file::remove_section(const std::string& section) {
    auto it = index_.find(folded(section));
    if (it == index_.end()) return false;
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(it->second));
    reindex();
    return true;
}

std::vector<std::string> ini_file::keys(const std::string& section) const {
    std::vector<std::string> out;
    if (const section_data* s = find_section(section))
        for (const auto& e : s->entries) out.push_back(e.key);
    return out;
}

std::optional<ini_value> ini_read(const std::string& path, const std::string& section,
                                  const std::string& key) {
    ini_file f;
    std::string error;
    if (!f.load(path, error)) return std::nullopt;
    return f.get(section, key);
}

ini_lock::ini_lock(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path target(path);
    if (target.has_parent_path() && !make_private_dirs(target.parent_path().string(), ec)) return;
    // The lock has a file of its own because a save replaces the settings file: a lock on that
    // would stay with the old file while the next program locked the new one.
    const std::string lock_path = path + ".lock";
    // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor, which would hold
    // the lock beyond this object's life.
    fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    int rc;
    do {
        // Waits until the other holder lets go; a signal only restarts the wait.
        rc = ::flock(fd_, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

ini_lock::~ini_lock() {
    // Closing the descriptor releases the lock.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace vyx::platform
