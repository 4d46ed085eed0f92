/*
 * Checks the state the program starts with: init_globals resets the global variables, then
 * main_load_settings fills them from the settings store, using defaults where a key is absent or
 * its value is not accepted. Tests store a value with Save_Setting, load, and read the globals. As
 * these globals are shared, a test that loads several times must reset them and remove its key
 * between loads.
 */
#include <gtest/gtest.h>

#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/files.h"
#include "core/hooks.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "platform/system.h"
#include "shell/main_load.h"
#include "support/test_env.h"

namespace vyx {
namespace {

class startup : public test::settings_test {};

TEST_F(startup, starting_state) {
    // Values unlike the starting ones are set first, so that the checks prove a reset and not just
    // an untouched variable.
    conns[4].conn_name = "old";
    conn_count = 3;
    set_exit_code = false;
    debug_on = true;
    init_globals();
    for (int i = 1; i <= max_connections; ++i) EXPECT_TRUE(conns[i].conn_name.empty());
    EXPECT_EQ(conn_count, 0);
    EXPECT_EQ(async_cancel, "N");
    EXPECT_TRUE(set_exit_code);
    EXPECT_FALSE(debug_on || batch_mode || auto_commit || read_only_mode);
    EXPECT_EQ(audit_date, zero_date());

    // All four fields begin with the opposite of what is expected; stdout merely serves as a
    // handle that is not null.
    outfile_rec rec{"x.txt", stdout, false, false};
    reset_outfile_rec(rec);
    EXPECT_TRUE(rec.file_name.empty());
    EXPECT_EQ(rec.handle, nullptr);
    EXPECT_TRUE(rec.is_empty && rec.unicode);
}

TEST_F(startup, defaults_with_no_settings) {
    bool cancel_started = false;
    // The hook refers to a local variable, so it has to be cleared before the test ends; a later
    // call would write to a variable that is gone.
    hooks().cancel_show = [&] { cancel_started = true; };
    main_load_settings({});
    hooks().cancel_show = nullptr;
    EXPECT_EQ(sql_font_name, "Courier New");
    EXPECT_EQ(sql_font_size, 9);
    EXPECT_FALSE(sql_font_bold);
    EXPECT_EQ(data_font_name, "MS Sans Serif");
    EXPECT_EQ(print_font_size, 8);
    EXPECT_TRUE(data_font_is_default);
    EXPECT_EQ(cache_size, 500);
    EXPECT_EQ(explorer_history_size, 10);
    EXPECT_TRUE(safe_mode);
    EXPECT_FALSE(safe_remember);
    EXPECT_TRUE(cancel_window_on);
    EXPECT_EQ(cancel_delay, 5);
    EXPECT_TRUE(cancel_started);
    EXPECT_EQ(sql_delim, ";");
    EXPECT_EQ(copy_row_delim, "\r\n");
    EXPECT_EQ(sql_keyword_list[5], "UPDATE");
    // The two bytes are the UTF-8 form of the "not" sign.
    EXPECT_EQ(sql_operator_list[15], "\xC2\xAC=");
    EXPECT_EQ(where_operators.size(), 15u);
    EXPECT_EQ(stmt_kind_table.size(), 13u);
    // Loading also writes: the program's folder is stored under Signon although nothing had been
    // saved.
    EXPECT_EQ(Get_Setting(app_name, "Signon", "Install Dir", ""), platform::program_dir());
    // Long-value files live in the private temporary folder.
    EXPECT_EQ(lob_temp_dir.rfind(platform::private_temp_dir(), 0), 0u);
    EXPECT_EQ(user_parms_file, def_dir + "/parms.txt");
    // A first start makes its folders.
    EXPECT_TRUE(direxists(def_dir) && direxists(query_dir));
}

TEST_F(startup, stored_settings_and_their_rules) {
    struct row {
        const char* section;
        const char* key;
        const char* value;
        std::function<bool()> check;
    };
    // Rules differ by key. maxcols accepts 100 to 5000, and 99 or 5001 falls back to the default
    // 500 rather than to the nearest limit. CacheSize is brought to the nearest limit: 150 becomes
    // 100 and -1 becomes 0. XPStyle stays off even when Y is stored.
    const row rows[] = {
        {"Options", "maxcols", "99", [] { return cache_size == 500; }},
        {"Options", "maxcols", "5001", [] { return cache_size == 500; }},
        {"Options", "maxcols", "100", [] { return cache_size == 100; }},
        {"Options", "maxcols", "5000", [] { return cache_size == 5000; }},
        {"Settings", "CacheSize", "150", [] { return explorer_history_size == 100; }},
        {"Settings", "CacheSize", "-1", [] { return explorer_history_size == 0; }},
        {"Toolbars", "XPStyle", "Y", [] { return !xp_style; }},
        {"Fonts", "datasize", "5",
         [] { return data_font_name == "MS Sans Serif" && data_font_size == 8; }},
        {"Options", "SafeMode", "N", [] { return !safe_mode && safe_remember; }},
        {"Options", "OnlyLookatUDRs", "Yes", [] { return udr_only; }},
        {"Options", "sqlopt", "Y5YN9",
         [] {
             // sqlopt is read character by character: Y, 5, Y, N and 9 set grid, list position,
             // line numbers, wrap and tab. The digits 5 and 9 are not accepted and give 0.
             return sqlwin_data_grid && sqlwin_list_pos == 0 && sqlwin_line_numbers &&
                    !sqlwin_line_wrap && sqlwin_tab == 0;
         }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.key) + "=" + r.value);
        init_globals();
        Save_Setting(app_name, r.section, r.key, r.value);
        main_load_settings({});
        EXPECT_TRUE(r.check());
        // The key is removed so that the next row loads with its own value only.
        delete_setting(app_name, r.section, r.key);
    }
}

TEST_F(startup, copy_options_and_fonts) {
    Save_Setting(app_name, "Options", "CopyOptions", "");
    Save_Setting(app_name, "Options", "CopyCol", "|");
    Save_Setting(app_name, "Fonts", "datasize", "5");
    Save_Setting(app_name, "Fonts", "printsize", "5");
    main_load_settings({});
    // The stored CopyCol of "|" does not win here; the column delimiter is a comma.
    EXPECT_EQ(copy_col_delim, ",");
    EXPECT_EQ(copy_row_delim, "\r\n");
    // With only a print size stored, the print font takes the data font's name, and the size 5
    // gives way to 8.
    EXPECT_EQ(print_font_name, data_font_name);
    EXPECT_EQ(print_font_size, 8);
}

TEST_F(startup, read_only_mode_leaves_updating_keywords_out) {
    // Starting from the default string keeps every other option at its default; only the character
    // at index 34, counted from 0, turns read-only mode on.
    std::string s = build_default_option_string();
    s[34] = 'Y';
    Save_Setting(app_name, "Options", "List1", s);
    main_load_settings({});
    ASSERT_TRUE(read_only_mode);
    // The slots are left empty, not closed up, so the other keywords keep their numbers. Slot 5,
    // for one, holds UPDATE after a normal load.
    for (int i : {5, 6, 7, 14, 16}) EXPECT_TRUE(sql_keyword_list[i].empty()) << i;
    EXPECT_EQ(sql_keyword_list[4], "SELECT");
}

}  // namespace
}  // namespace vyx
