// Close step of the explorer: the lists and options that the program reads
// at start-up and that only an explorer's close writes back.
#include <chrono>

#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "exec/query_files.h"
#include "explorer/explorer_session.h"
#include "loader/load_spec.h"
#include "output/export_spec.h"

namespace vyx {
namespace {

// Time of the last save that went through. It means nothing until list_saved_once is set, because
// it starts at the clock's epoch.
std::chrono::steady_clock::time_point list_save_time{};
bool list_saved_once = false;

void put(const std::string& section, const std::string& key, const std::string& value) {
    Save_Setting(app_name, section, key, value);
}

// Gives ten fields whatever the input, each with a tab after it: two items become "a", "b" and
// eight empty fields. Items past the tenth are dropped.
std::string tab_joined(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < 10; ++i) out += (i < items.size() ? items[i] : std::string()) + "\t";
    return out;
}

}  // namespace

void save_shared_lists(int dbnum) {
    const auto now = std::chrono::steady_clock::now();
    // Closes that follow each other within a second save once. A skipped call leaves the time
    // alone, so calls at 0, 0.6 and 1.2 seconds save at the first and third.
    if (list_saved_once && now - list_save_time < std::chrono::seconds(1)) return;
    list_saved_once = true;
    list_save_time = now;
    for (int i = 1; i <= 10; ++i) {
        const auto k = static_cast<size_t>(i);
        // Slots count from 1, so index 10 must exist. An empty slot is skipped and leaves the
        // stored value as it was.
        if (!recent_dirs[k].empty()) put("Save", "dir" + std::to_string(i), recent_dirs[k]);
        if (!recent_queries[k].empty()) put("Save", "query" + std::to_string(i), recent_queries[k]);
        if (!recent_tables[k].empty()) put("Save", "tab" + std::to_string(i), recent_tables[k]);
    }
    put("Options", "AuthName", auth_name);
    std::string l3;
    // Position alone tells the flags apart, so their order is part of the stored format: with only
    // the two grid flags set the text is "NYNYN".
    for (bool f : {explorer_mid_two_tone, explorer_mid_grid, explorer_right_two_tone,
                   explorer_right_grid, explorer_expand_rows})
        l3 += f ? "Y" : "N";
    put("Options", "List3", l3);
    put("Save", "find", tab_joined(find_history));
    put("Save", "repl", tab_joined(replace_history));
    put("Settings", "Loadopts", build_load_spec(load_opts));
    put("Settings", "Exportopts", build_export_spec(dbnum, true));
    put("Settings", "AlwaysPrompt", std::to_string(always_prompt));
    if (copy_options_changed) {
        put("Options", "CopyOptions",
            std::to_string(copy_headings) + std::to_string(copy_append) +
                std::to_string(copy_quote));
        put("Options", "CopyCol", copy_col_delim);
        put("Options", "CopyRow", copy_row_delim);
        // Cleared once written, so the next save leaves these three settings alone until they
        // change again.
        copy_options_changed = false;
    }
}

}  // namespace vyx
