#include "platform/ini_store.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/system.h"

namespace vyx::platform {
namespace {

bool iequals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

constexpr const char* dword_prefix = "dword:";

// A text needs quoting when reading it back raw would change it.
bool needs_quotes(const std::string& s, bool is_key) {
    if (s.empty()) return false;
    if (s.front() == '"' || s.front() == ' ' || s.back() == ' ' || s.front() == '\t' ||
        s.back() == '\t')
        return true;
    if (!is_key && s.rfind(dword_prefix, 0) == 0) return true;
    if (is_key && (s.front() == '[' || s.front() == ';' || s.front() == '#')) return true;
    for (char c : s) {
        if (static_cast<unsigned char>(c) < 0x20) return true;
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
    if (pos < s.size()) ++pos;
    return out;
}

std::string encode_value(const ini_value& v) {
    if (v.is_dword) return dword_prefix + std::to_string(v.dword);
    return needs_quotes(v.text, false) ? quote(v.text) : v.text;
}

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

ini_file::section_data* ini_file::find_section(const std::string& name) {
    for (auto& s : sections_)
        if (iequals(s.name, name)) return &s;
    return nullptr;
}

const ini_file::section_data* ini_file::find_section(const std::string& name) const {
    for (auto& s : sections_)
        if (iequals(s.name, name)) return &s;
    return nullptr;
}

bool ini_file::load(const std::string& path, std::string& error) {
    sections_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errno == ENOENT || !std::filesystem::exists(path)) return true;
        error = std::strerror(errno);
        return false;
    }
    std::string line;
    section_data* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            size_t close = line.rfind(']');
            std::string name =
                line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            current = find_section(name);
            if (!current) {
                sections_.push_back({name, {}});
                current = &sections_.back();
            }
            continue;
        }
        if (!current) continue;
        std::string key;
        size_t pos = 0;
        if (line[0] == '"') {
            key = unquote(line, pos);
            if (pos >= line.size() || line[pos] != '=') continue;
        } else {
            pos = line.find('=');
            if (pos == std::string::npos) continue;
            key = line.substr(0, pos);
        }
        current->entries.push_back({key, decode_value(line.substr(pos + 1))});
    }
    if (in.bad()) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool ini_file::save(const std::string& path, std::string& error) const {
    std::ostringstream out;
    for (const auto& s : sections_) {
        if (s.entries.empty()) continue;
        out << '[' << s.name << "]\n";
        for (const auto& e : s.entries)
            out << (needs_quotes(e.key, true) ? quote(e.key) : e.key) << '='
                << encode_value(e.value) << '\n';
        out << '\n';
    }
    const std::string data = out.str();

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
    std::string tmp = target.string() + ".tmpXXXXXX";
    std::vector<char> tmpl(tmp.begin(), tmp.end());
    tmpl.push_back('\0');
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ::close(fd);
            ::unlink(tmpl.data());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = std::strerror(errno);
        ::unlink(tmpl.data());
        return false;
    }
    if (::rename(tmpl.data(), target.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(tmpl.data());
        return false;
    }
    return true;
}

std::optional<ini_value> ini_file::get(const std::string& section, const std::string& key) const {
    const section_data* s = find_section(section);
    if (!s) return std::nullopt;
    for (const auto& e : s->entries)
        if (iequals(e.key, key)) return e.value;
    return std::nullopt;
}

void ini_file::set(const std::string& section, const std::string& key, const ini_value& value) {
    section_data* s = find_section(section);
    if (!s) {
        sections_.push_back({section, {}});
        s = &sections_.back();
    }
    for (auto& e : s->entries) {
        if (iequals(e.key, key)) {
            e.value = value;
            return;
        }
    }
    s->entries.push_back({key, value});
}

bool ini_file::remove_key(const std::string& section, const std::string& key) {
    section_data* s = find_section(section);
    if (!s) return false;
    for (auto it = s->entries.begin(); it != s->entries.end(); ++it) {
        if (iequals(it->key, key)) {
            s->entries.erase(it);
            return true;
        }
    }
    return false;
}

bool ini_file::remove_section(const std::string& section) {
    for (auto it = sections_.begin(); it != sections_.end(); ++it) {
        if (iequals(it->name, section)) {
            sections_.erase(it);
            return true;
        }
    }
    return false;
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
    const std::string lock_path = path + ".lock";
    fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    int rc;
    do {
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
