#pragma once
// A settings file in INI form: the stand-in for one hive of the settings
// registry. Sections and keys are matched without regard to case and keep
// the case they were first written with. A value is either a string or a
// 32-bit number; both are stored as text and told apart on reading.
//
// Not thread-safe: settings are read and written on the UI thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vyx::platform {

struct ini_value {
    bool is_dword = false;
    std::string text;  // the string value (is_dword false)
    std::uint32_t dword = 0;
};

// Look-ups of sections and keys go through hash indexes, so reading a file
// and every get or set take time in proportion to their own size, whatever
// the number of sections and keys.
class ini_file {
  public:
    // Reads the file at path; a missing file is an empty store. Returns
    // false (with the reason in error) when the file exists but cannot be read.
    bool load(const std::string& path, std::string& error);
    // Takes the store from a file's text (replacing what it held).
    void parse(std::string_view text);
    // Writes the whole store beside the file and renames it over the old one,
    // creating the folder when needed; a symbolic link stays a link and the
    // file it points to is replaced. On failure the old file stays whole.
    bool save(const std::string& path, std::string& error) const;
    // The file's text as save writes it.
    std::string text() const;
    // Writes data as save writes the store's text.
    static bool save_text(const std::string& path, const std::string& data, std::string& error);

    std::optional<ini_value> get(const std::string& section, const std::string& key) const;
    void set(const std::string& section, const std::string& key, const ini_value& value);
    bool remove_key(const std::string& section, const std::string& key);
    bool remove_section(const std::string& section);
    std::vector<std::string> keys(const std::string& section) const;

  private:
    struct entry {
        std::string key;
        ini_value value;
    };
    struct section_data {
        std::string name;
        std::vector<entry> entries;
        // The first entry of each key, by the key in lower case (empty
        // for a small section, which is searched in order).
        std::unordered_map<std::string, std::size_t> index;
        void add(std::string key, ini_value value);
        void reindex();
        // The first entry of the key; entries.size() when none.
        std::size_t find(const std::string& key) const;
    };
    section_data* find_section(const std::string& name);
    const section_data* find_section(const std::string& name) const;
    section_data& section_for(const std::string& name);
    void reindex();
    std::vector<section_data> sections_;
    // Each section by its name in lower case.
    std::unordered_map<std::string, std::size_t> index_;
};

// An exclusive advisory lock (flock) on "<path>.lock" beside the settings
// file at path, held for the holder's lifetime. A read-modify-write of the
// file runs under it, so that programs changing the same file at once each
// re-read the others' changes instead of writing a stale copy over them.
// Makes the folder when needed. When the lock cannot be taken (no such
// folder and none can be made) the holder is simply not locked and the
// write that follows reports its own failure.
class ini_lock {
  public:
    explicit ini_lock(const std::string& path);
    ~ini_lock();
    ini_lock(const ini_lock&) = delete;
    ini_lock& operator=(const ini_lock&) = delete;
    bool locked() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// Reads a value from the file at path afresh (no cache).
std::optional<ini_value> ini_read(const std::string& path, const std::string& section,
                                  const std::string& key);

}  // namespace vyx::platform
