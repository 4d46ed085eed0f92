/*
 * Checks how stored settings turn into the option globals and back again. Most options travel in
 * one string in which each position has its own meaning: one function builds the default, one
 * decodes a string into the globals and one encodes the globals again. Values take effect when
 * they are loaded, so a test stores first, loads next and then reads the globals. Machine-wide
 * values and the fixed options text go on top, and can lock an option as well as set it.
 */
#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/fixed_options.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/state.h"
#include "shell/main_load.h"
#include "support/test_env.h"

namespace vyx {
namespace {

class options : public test::settings_test {};

TEST_F(options, default_string_matches_the_position_table) {
    // Every position as the table gives it, except 23: numbers stand
    // right-aligned by default.
    std::string table =
        "32NY0050Y030N020000NNY0NNNNNNYYYNNNYNNNYYNYNNYNN1YNNNNNNYNNNYNYYYYYNNNYYNNYNNNNNYNNYNNYN2N"
        "NY";
    // Positions count from 1 and indexes from 0, so position 23 is index 22.
    table[22] = '1';
    EXPECT_EQ(build_default_option_string(), table);
    // Names may hold wide characters only while Unicode is on.
    set_options(table);
    unicode_on = false;
    unicode_names = true;
    // unicode_names stays true for both checks; the encoder combines it with unicode_on, which
    // alone turns this N into Y.
    EXPECT_EQ(encode_options()[67], 'N');
    unicode_on = true;
    EXPECT_EQ(encode_options()[67], 'Y');
}

TEST_F(options, first_run_saves_default_string_and_decodes_defaults) {
    // Nothing is stored yet, so loading writes the default string and then decodes it.
    main_load_settings({});
    const std::string saved = Get_Setting(app_name, "Options", "List1", "");
    ASSERT_EQ(saved.size(), 92u);
    EXPECT_EQ(saved, build_default_option_string());
    // Numbers take four characters: 0050 at positions 5 to 8 gives 50 rows, and 0200 at positions
    // 14 to 17 gives 200.
    EXPECT_EQ(max_rows, 50);
    EXPECT_EQ(fetch_rows, 200);
    EXPECT_EQ(col_len_limit, 200);
    EXPECT_EQ(null_text, "(null)");
    EXPECT_EQ(isolation_level, 2);
    EXPECT_TRUE(auto_commit);
    EXPECT_EQ(bin_display, 2);
    EXPECT_EQ(async_cancel, "N");
    EXPECT_TRUE(prompt_on_exit);
    EXPECT_TRUE(qualify_names);
    EXPECT_FALSE(read_only_mode);
    // Encoding the decoded defaults gives the default string back, except
    // position 1 which the options window always writes as "0".
    std::string encoded = encode_options();
    EXPECT_EQ(encoded.substr(1), saved.substr(1));
    EXPECT_EQ(encoded[0], '0');
}

TEST_F(options, short_and_odd_flag_strings) {
    // Cuts off everything from position 61. A Y-flag is true just for "Y" and an N-flag is false
    // just for "N", so a missing or lower case character makes the first kind false and the second
    // true.
    std::string s = build_default_option_string().substr(0, 60);
    set_options(s);
    EXPECT_TRUE(unichar_sybase);  // 61 N-flag missing: true
    EXPECT_FALSE(link_sql_data);  // 62 Y-flag missing: false
    EXPECT_TRUE(qualify_names);   // 92 N-flag missing: true
    // Position 89 is cut off too, and the missing digit reads as 0.
    EXPECT_EQ(bin_display, 0);

    std::string t = build_default_option_string();
    t[34] = 'y';  // position 35, Y-flag: lower case reads false
    t[39] = 'n';  // position 40, N-flag: lower case reads true
    t.replace(4, 4, "9997");
    set_options(t);
    EXPECT_FALSE(read_only_mode);
    EXPECT_TRUE(auto_commit);
    // 9997 is a code for no limit, not a count of rows.
    EXPECT_EQ(max_rows, no_row_limit);
    t.replace(4, 4, "0100");
    t.replace(13, 4, "0000");
    t[17] = '2';
    t[1] = '7';
    set_options(t);
    EXPECT_EQ(max_rows, 100);
    // Four digits cannot hold 100000, so 0000 stands for it, and encoding has to turn it back into
    // 0000.
    EXPECT_EQ(fetch_rows, 100000);
    EXPECT_EQ(null_text, "NULL");
    EXPECT_EQ(isolation_level, 1);
    // Encoding keeps every special code.
    EXPECT_EQ(encode_options().substr(4, 4), "0100");
    EXPECT_EQ(encode_options().substr(13, 4), "0000");
}

TEST_F(options, binary_display_outside_its_three_choices_reads_as_ascii) {
    for (char c : {'0', '1', '2', '3', '9', 'x'}) {
        std::string t = build_default_option_string();
        t[88] = c;  // position 89
        set_options(t);
        // The digits 0 to 2 keep their own value; 3, 9 and x all give 0.
        EXPECT_EQ(bin_display, c >= '0' && c <= '2' ? c - '0' : 0) << c;
    }
}

TEST_F(options, main_value_sizes_and_locks) {
    Save_Setting(app_name, "Options", "Main", "01NYN105");
    Save_Setting(app_name, "Settings", "DiscInt", "2000");
    Save_Setting(app_name, "Options", "RowHeightMin", "150");
    Save_Setting(app_name, "Options", "ColWidth", "abc");
    // Machine values have to be in place before the load, which reads them to set the mode and
    // lock it.
    set_machine("Settings", "Mode", "Y");
    set_machine("Settings", "Sysmon", "Y");
    main_load_settings({});
    EXPECT_EQ(bar_align, 0);
    EXPECT_EQ(bar_button_size, 1);
    EXPECT_TRUE(show_winlist_button);
    EXPECT_FALSE(bar_shrink);
    EXPECT_EQ(caption_table_only, 1);
    EXPECT_EQ(caption_len, 15);  // 05 is out of range
    // The last two characters are the caption length. The replaced value is what gets written
    // back, so 01NYN105 becomes 01NYN115.
    EXPECT_EQ(encode_main_value(), "01NYN115");
    // Stored numbers outside their rules are replaced during the load: 2000 gives 0 here, and a
    // row height of 150 gives 250.
    EXPECT_EQ(disc_int, 0);
    EXPECT_EQ(min_row_height, 250);
    EXPECT_EQ(max_col_width, 3000);  // non-numeric reads 0, then the rule
    EXPECT_TRUE(read_only_mode);
    EXPECT_TRUE(read_only_locked);
    EXPECT_TRUE(hide_sysmon && hide_sysmon_locked);
    EXPECT_FALSE(no_save_password_locked);
}

TEST_F(options, fixed_options_apply_and_lock) {
    // Items are parted by semicolons, and one at the end does no harm. Key names may be in mixed
    // case, but the locks list them in lower case.
    set_machine("Settings", "FixedOptions", "MaxRows=500;UR=yes;");
    set_machine("Settings", "Mode", "Y");
    main_load_settings({});
    EXPECT_EQ(max_rows, 500);
    EXPECT_EQ(isolation_level, 1);
    EXPECT_TRUE(read_only_mode && read_only_locked);
    fixed_option_locks locks;
    // The load has already applied the values; this second pass collects the locked keys.
    fixed_options(&locks);
    EXPECT_TRUE(locks.locked("maxrows"));
    EXPECT_TRUE(locks.locked("ur"));
}

TEST_F(options, fixed_options_items_table) {
    struct row {
        const char* text;
        std::function<bool()> check;
        const char* locked;  // a key expected locked, or ""
    };
    // Covers the odd cases: a huge row count becomes no limit, safe=yes and lobs=yes set a value
    // without locking it, the later of two equal keys wins, and empty or unknown items are
    // skipped.
    const row rows[] = {
        {"maxrows=10000000", [] { return max_rows == no_row_limit; }, "maxrows"},
        {"safe=no", [] { return !safe_mode; }, "safe"},
        {"safe=yes", [] { return safe_mode; }, ""},
        {"lobs=yes", [] { return lob_mode == 1; }, ""},
        {"lobs=no", [] { return lob_mode == 0; }, "lobs"},
        {"GetMoreAppend=Y", [] { return get_more_append && get_more_append_fixed; },
         "getmoreappend"},
        {"audit_dir=\"/var/audit\"",
         [] { return audit_dir == "/var/audit" && audit_date == zero_date(); }, "audit_dir"},
        {"autocommit=n;autocommit=y", [] { return auto_commit; }, "autocommit"},
        {";;bogus=1;", [] { return true; }, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        // Each row starts from fresh globals so that its result cannot come from the row before.
        // The audit date is set to now, so that the audit_dir row can show it being reset to the
        // zero date.
        init_globals();
        audit_date = now();
        fixed_options_text = r.text;
        fixed_option_locks locks;
        fixed_options(&locks);
        EXPECT_TRUE(r.check());
        if (*r.locked) {
            EXPECT_TRUE(locks.locked(r.locked));
        }
        // An empty key in the table merely skips the check above; for these two rows the list must
        // really be empty.
        if (std::string(r.text) == "safe=yes" || std::string(r.text) == "lobs=yes") {
            EXPECT_TRUE(locks.keys.empty());
        }
    }
}

// A bad number used to stop the remaining items, so later administrator
// locks were silently not enforced.
TEST_F(options, fixed_options_bad_number_does_not_stop_later_items) {
    // This fixture has no host of its own, so one is installed here to catch the messages. It is
    // declared first because it must outlive the scope that refers to it.
    test_host h;
    scoped_host installed(h);
    // The bad items stand before good ones: "lots" is no number and 99999 is refused. Each brings
    // one message, audit_maxrows keeps its 5, and the items after them still apply.
    fixed_options_text = "audit_maxrows=lots;autocommit=no;audit_maxrowlen=99999;maxrows=7";
    auto_commit = true;
    audit_maxrows = 5;
    // A null pointer means no locks are collected; the values are applied all the same.
    fixed_options(nullptr);
    EXPECT_FALSE(auto_commit);
    EXPECT_EQ(max_rows, 7);
    EXPECT_EQ(audit_maxrows, 5);
    // Stops the test if the count is wrong, because the next lines index into the list.
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_NE(h.messages()[0].find("audit_maxrows"), std::string::npos);
    EXPECT_NE(h.messages()[1].find("audit_maxrowlen"), std::string::npos);
}

TEST_F(options, editing_lob_and_history_groups) {
    main_load_settings({});
    EXPECT_FALSE(delete_key_deletes);
    EXPECT_FALSE(confirm_update);
    EXPECT_TRUE(confirm_delete);
    EXPECT_FALSE(confirm_insert);
    EXPECT_FALSE(new_row_at_top);
    EXPECT_FALSE(edit_check_unique);
    EXPECT_EQ(lob_mode, 0);
    EXPECT_TRUE(lob_files_binary);
    EXPECT_FALSE(lob_files_clob);
    EXPECT_EQ(hist_file, hist_dir + "/vyx_history.txt");

    using namespace std::chrono;
    // Noon local time on 5 March 2024 (a Tuesday; 1 January 2024 was a Monday).
    std::tm tm{};
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 mean March 2024.
    tm.tm_year = 124;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 12;
    // -1 leaves it to mktime to work out whether daylight saving time applies, so the result is
    // noon local time in either case.
    tm.tm_isdst = -1;
    date_time day = system_clock::from_time_t(std::mktime(&tm));
    EXPECT_EQ(expand_dated_name("hist_yyyymmdd.txt", day), "hist_20240305.txt");
    // The fifth of March is day 65 of 2024. With weeks running from Monday, 1 January, nine full
    // weeks cover 63 days, which puts it in week 10. The upper case YYYY is not a date code and
    // stays.
    EXPECT_EQ(expand_dated_name("hist_YYYY_ww.txt", day), "hist_YYYY_10.txt");

    Save_Setting(app_name, "Options", "hist_filename", "hist_yyyymmdd.txt");
    Save_Setting(app_name, "Options", "hist_options", "10000000");
    load_hist_options(day);
    EXPECT_EQ(hist_file, hist_dir + "/hist_20240305.txt");
    // No name is stored for this second file, so it keeps its default, undated name.
    EXPECT_EQ(prochist_file, hist_dir + "/vyx_prochistory.txt");

    // With hist_edits_default on and no hist_options stored.
    delete_setting(app_name, "Options", "hist_options");
    hist_edits_default = true;
    load_hist_options(day);
    // Without stored flags the default switches on the two edit sources alone; the other four
    // flags stay off.
    EXPECT_TRUE(hist_from_inline_edit && hist_from_row_update);
    EXPECT_FALSE(hist_from_scripts || hist_from_qbuilder || hist_from_search || hist_dated);
}

}  // namespace
}  // namespace vyx
