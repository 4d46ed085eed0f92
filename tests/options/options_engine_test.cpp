// The options window's engine: loading the pages' values, the OK sequence
// with its checks and what it applies, the reset of all settings, the
// user-rights locks, the profile table and the driver manager's trace,
// through the SQLite driver.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "connect/inifiles.h"
#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/fixed_options.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "exec/exec_fixture.h"
#include "options/option_samples.h"
#include "options/option_table.h"
#include "options/options_actions.h"
#include "options/options_fixture.h"
#include "options/options_form.h"

namespace vyx {
namespace {

namespace fs = std::filesystem;

// These tests drive the options window's engine without a window: load_options_form builds a form,
// a test edits its fields, and save_options_form checks, stores and applies them. The outcome is
// then read back from the settings files, from the program's global values, from a newly loaded
// form or from a query. Those globals outlive a save, so a test that wants to see what a new start
// would show must first reset the values and read the options again. Questions asked during a save
// take their replies from host_.answers, which must be filled beforehand, and the messages shown
// are looked up in the host's transcript.
class options_engine : public test::options_test {
  protected:
    std::string setting(const std::string& section, const std::string& key) {
        return Get_Setting(app_name, section, key, "<none>");
    }
    // Saves the form as OK does and expects it to go through.
    void save_ok(options_form& f) {
        const options_stop stop = save_options_form(f);
        // ASSERT_FALSE returns from this helper only, not from the test that called it. After a
        // stopped save the test is marked as failed but runs on, so its later expectations may
        // fail as a consequence.
        ASSERT_FALSE(stop.stopped()) << stop.page << " " << stop.control;
    }
};

TEST_F(options_engine, ok_writes_a_flag_string_that_reads_back_as_the_pages_show_and_applies_it) {
    sign_on_sqlite();
    make_rows("t", 60);
    run("create table n (a varchar(10), d date)");
    run("insert into n values (null, '2024-03-05')");
    options_form f = load_options_form(1);
    f.null_index = 2;
    f.max_rows = 200;
    f.delimiter = "go";
    f.two_tone_rows = false;
    f.unicode_on = false;
    f.unicode_names = true;
    f.quote_names = true;
    save_ok(f);
    const std::string list1 = setting("Options", "List1");
    ASSERT_EQ(list1.size(), 92u);
    // The row limit fills four places from offset 4, padded with zeros: 200 is stored as 0200. The
    // offsets checked here are part of the stored format, so moving one breaks strings that are
    // already saved.
    EXPECT_EQ(list1.substr(4, 4), "0200");
    EXPECT_EQ(list1[17], '2');
    EXPECT_EQ(list1[18], '1');
    EXPECT_EQ(list1[27], 'Y');  // GO
    // The form asked for unicode_names with unicode_on false. OK accepts the combination without
    // stopping but stores the names flag as N.
    EXPECT_EQ(list1[67], 'N');  // names need Unicode on
    // With GO as delimiter the choice is carried by the flag in List1, and the separate key holds
    // just one blank.
    EXPECT_EQ(setting("Options", "SQLDelim"), " ");
    // What the pages show next time is what was saved.
    reset_option_values();
    // The running values were reset just above, so a field that OK failed to store comes back as
    // its default here and not as a leftover of the save. get_options has to come after that
    // reset, or the reset would wipe what it read.
    get_options();
    init();
    const options_form again = load_options_form(1);
    EXPECT_EQ(again.null_index, 2);
    EXPECT_EQ(again.max_rows, 200);
    // The form was given "go" in lower case; the page shows the delimiter in capitals after the
    // round trip.
    EXPECT_EQ(again.delimiter, "GO");
    EXPECT_EQ(
        delimiter_hint(again.delimiter),
        "GO at the start of a line is a delimiter commonly used in Sybase and SQL Server scripts");
    EXPECT_FALSE(again.two_tone_rows);
    EXPECT_TRUE(again.quote_names);
    // The running program uses the new values in the next query.
    max_rows = again.max_rows;
    // Starting from the reloaded form keeps the earlier choices, such as null_index 2, through the
    // second save, and the null check at the end of the test relies on that.
    f = again;
    f.max_rows = 50;
    save_ok(f);
    user_call("select id from t");
    // The table was made with 60 rows. The earlier limit of 200 would have let all 60 through, so
    // exactly 50 shows that the second save reached the running query code.
    EXPECT_EQ(window_.last.rows_fetched, 50);
    const auto rows = select_rows("select a from n");
    ASSERT_EQ(rows.size(), 1u);
    // This is the display text for null_index 2. Other tests here see "(null)" as long as that
    // choice has not been applied, so the two texts tell whether a save took effect.
    EXPECT_EQ(rows[0][0], "NULL");
}

// Every value of the option table, one at a time set to another value: OK
// stores it, the pages show it again at once, and, unless it lasts for the
// session only, again after the options are read afresh as at the next
// start. A value that the table loads, takes or stores wrongly shows up
// here by its name.
TEST_F(options_engine, every_option_of_the_table_round_trips_through_ok) {
    // The folder entries of the table need a folder that exists. With a missing one the save would
    // ask whether to create it, and no answer is prepared in this test.
    const std::string elsewhere = dir_.file("elsewhere");
    make_directory(elsewhere);
    const auto& with = test::option_companions();
    auto shown = [] {
        options_form f;
        load_option_values(f);
        return f;
    };
    // The settings file, the running values and the form are captured once before the loop. Each
    // round returns to them, so a failure belongs to the entry named in the trace and not to one
    // tried earlier.
    const std::string settings = test::read_file_bytes(user_ini());
    const std::vector<std::string> running = running_option_values();
    const options_form start = load_options_form(0);
    ASSERT_GE(option_table().size(), 130u);
    std::set<std::string> names;
    for (const option_entry& e : option_table()) {
        SCOPED_TRACE(e.name);
        // Names must be unique because the sample values and the companions are looked up by name;
        // a second entry with the same name would silently share them.
        EXPECT_TRUE(names.insert(e.name).second) << "twice in the table";
        test::write_file_bytes(user_ini(), settings);
        put_back_option_values(running);
        options_form f = start;
        // The companion is set before the old value is read and the new one chosen. Without it
        // safe_mode, for example, would not be kept after the restart, since it depends on
        // safe_remember.
        if (with.count(e.name)) with.at(e.name)(f);
        const std::string was = e.get(f);
        const std::string v = test::other_option_value(e, was, elsewhere);
        // A sample equal to the current value would prove nothing. Numbers step up by one, or down
        // at the upper limit: with hi 100, 100 becomes 99. Choices wrap: with hi 2, 2 becomes (2 +
        // 1) % 3 = 0. The fixed samples have no such step, so a default that came to equal one of
        // them is caught here.
        ASSERT_NE(v, was);
        e.set(f, v);
        // group is a pointer to a bool member of the form, or null for an entry without one. The
        // test writes the value directly, so it must also mark the group as changed.
        if (e.group) f.*e.group = true;
        save_ok(f);
        // This reads the running program before the options are read afresh, so it also covers the
        // session-only entries, which are left out of the check after the restart.
        EXPECT_EQ(e.get(load_options_form(0)), v) << "in the running program";
        test::read_options_as_at_start();
        const options_form after = shown();
        if (!e.session) {
            EXPECT_EQ(e.get(after), v) << "after the next start";
        }
        // The others are as they were.
        for (const option_entry& o : option_table()) {
            // Three cases are left out: the entry under test, entries that last only for the
            // session, and the whole comparison when the entry has a companion, because then a
            // second option was changed on purpose.
            if (&o == &e || o.session || with.count(e.name)) continue;
            EXPECT_EQ(o.get(after), o.get(start)) << o.name << " changed with " << e.name;
        }
    }
}

// Every stored value of the pages that is not a switch, all changed at once
// to something other than its default: OK stores each, and after the options
// are read afresh as at the next start the pages show each again. A value
// that one of load, save or start-up forgets shows up here by its name.
TEST_F(options_engine, every_value_of_the_pages_round_trips_through_ok) {
    // Each helper returns a setter and a getter behind std::function, so that members of different
    // types fit in one table. The lambda keeps the bare pointer v, which is fine for string
    // literals; a pointer into a temporary string would dangle by the time the setter runs.
    auto text = [](std::string options_form::*m, const char* v) {
        return std::make_pair(
            std::function<void(options_form&)>([m, v](options_form& f) { f.*m = v; }),
            std::function<std::string(const options_form&)>(
                [m](const options_form& f) { return f.*m; }));
    };
    // The member type is left to auto so that differing integer types fit; the getter turns the
    // value into text so that rows of each kind compare alike.
    auto number = [](auto options_form::*m, int v) {
        return std::make_pair(
            std::function<void(options_form&)>([m, v](options_form& f) { f.*m = v; }),
            std::function<std::string(const options_form&)>(
                [m](const options_form& f) { return std::to_string(f.*m); }));
    };
    // A flag is inverted rather than set, so the row holds whatever the default is. It takes an
    // accessor instead of a member pointer because a plain member pointer cannot name nested
    // fields such as lobs.to_files or an element such as hist_flags[1]. The accessor is generic
    // and works on both a const and a changeable form.
    auto flag = [](auto get) {
        return std::make_pair(
            std::function<void(options_form&)>([get](options_form& f) { get(f) = !get(f); }),
            std::function<std::string(const options_form&)>(
                [get](const options_form& f) { return get(f) ? "on" : "off"; }));
    };
    // All rows are applied to one form and saved together, so the values must be valid side by
    // side as well as alone: a minimum row height of 300, for instance, goes with a maximum of
    // 9000.
    std::vector<std::pair<const char*, std::pair<std::function<void(options_form&)>,
                                                 std::function<std::string(const options_form&)>>>>
        table = {
            {"caption_len", text(&options_form::caption_len, "22")},
            {"caption_table_only", number(&options_form::caption_table_only, 1)},
            // Safe Update Mode is kept only when "remember" is ticked; its row
            // count is kept for the session only (the stored flag holds 0 or 1).
            {"safe_remember", flag([](auto& f) -> auto& { return f.safe_remember; })},
            {"safe_mode", flag([](auto& f) -> auto& { return f.safe_mode; })},
            {"disc_int", text(&options_form::disc_int, "15")},
            {"max_cols", text(&options_form::max_cols, "600")},
            {"max_tabs", text(&options_form::max_tabs, "40")},
            {"db_font_name", text(&options_form::db_font_name, "DejaVu Sans")},
            {"db_font_size", text(&options_form::db_font_size, "11")},
            {"db_row_height", text(&options_form::db_row_height, "300")},
            {"hist_cache", text(&options_form::hist_cache, "20")},
            {"quote_names", flag([](auto& f) -> auto& { return f.quote_names; })},
            {"cancel_delay", text(&options_form::cancel_delay, "9")},
            {"explain_schema", text(&options_form::explain_schema, "EXPL")},
            {"idms_plan", text(&options_form::idms_plan, "PLANTAB")},
            {"idms_code", text(&options_form::idms_code, "CODETAB")},
            {"max_col_width", text(&options_form::max_col_width, "6000")},
            {"max_row_height", text(&options_form::max_row_height, "9000")},
            {"min_row_height", text(&options_form::min_row_height, "300")},
            {"max_rows", number(&options_form::max_rows, 1000)},
            {"bin_display", number(&options_form::bin_display, 1)},
            {"num_justify", number(&options_form::num_justify, 0)},
            {"null_index", number(&options_form::null_index, 2)},
            {"date_format", text(&options_form::date_format, "dd/mm/yyyy")},
            {"time_format", text(&options_form::time_format, "hh.nn.ss")},
            {"date_format_informix", text(&options_form::date_format_informix, "mm/dd/yyyy")},
            {"time_format_informix", text(&options_form::time_format_informix, "hh-nn-ss")},
            {"lobs.to_files", flag([](auto& f) -> auto& { return f.lobs.to_files; })},
            {"lobs.clobs", flag([](auto& f) -> auto& { return f.lobs.clobs; })},
            {"editing.delete_key", flag([](auto& f) -> auto& { return f.editing.delete_key; })},
            {"editing.check_unique", flag([](auto& f) -> auto& { return f.editing.check_unique; })},
            {"uni_font_name", text(&options_form::uni_font_name, "DejaVu Sans Mono")},
            {"uni_font_size", text(&options_form::uni_font_size, "12")},
            {"hide_admin", flag([](auto& f) -> auto& { return f.hide_admin; })},
            {"audit_file", text(&options_form::audit_file, "audit_of_yyyymmdd.txt")},
            {"audit_rows", text(&options_form::audit_rows, "75")},
            {"audit_width", text(&options_form::audit_width, "800")},
            {"audit_sepfiles", flag([](auto& f) -> auto& { return f.audit_sepfiles; })},
            {"hist_name", text(&options_form::hist_name, "hist_yyyymm.txt")},
            {"prochist_name", text(&options_form::prochist_name, "proc_yyyymm.txt")},
            {"hist_flags[1]", flag([](auto& f) -> auto& { return f.hist_flags[1]; })},
            {"tabs_replace", flag([](auto& f) -> auto& { return f.tabs_replace; })},
            {"tab_width", text(&options_form::tab_width, "8")},
        };
    options_form f = load_options_form(0);
    std::map<std::string, std::string> before;
    for (const auto& [name, v] : table) {
        before[name] = v.second(f);
        v.first(f);
        // A row whose test value is already the current one would pass without testing anything,
        // so it is reported here before the save.
        EXPECT_NE(v.second(f), before[name]) << name << " is already the test's value";
    }
    // The setters touch only the fields themselves, so the groups they belong to are marked as
    // changed by hand. A new row from another group needs its flag added here.
    f.chg_maxcols = f.chg_maxtabs = f.chg_dbfont = f.chg_cancel = f.chg_lobs = f.chg_editing =
        f.chg_unifont = f.chg_hist = f.chg_syntax = true;
    save_ok(f);
    test::read_options_as_at_start();
    const options_form again = load_options_form(0);
    for (const auto& [name, v] : table) {
        // The expected value is taken from the saved form and not from the table's literal; the
        // value from before the change only helps to read the failure message.
        EXPECT_EQ(v.second(again), v.second(f)) << name << " was " << before[name];
    }
}

TEST_F(options_engine, bad_input_stops_ok_on_its_page_and_saves_nothing) {
    const options_form start = load_options_form(0);
    options_form first = start;
    // An unchanged form is saved first, so the file already has the content that OK writes. The
    // bytes read next are then a baseline that a stopped save must leave exactly as it is.
    save_ok(first);
    const std::string before = test::read_file_bytes(user_ini());
    // flag names the group marker to set along with the value and is null for fields that have
    // none.
    struct bad_case {
        std::string options_form::*member;
        std::string value;
        bool options_form::*flag;
        std::string page, control, message;
    };
    // The values cover different ways to fail: no number at all, an empty field, a number too
    // large for a signed 64-bit integer, one just past its limit (101 where 100 is allowed), and
    // formats lacking a required part, such as dd/mm/yy without yyyy.
    const bad_case cases[] = {
        {&options_form::safe_rows, "abc", nullptr, "sql", "safe_rows",
         "Safe Update Mode's row count must be a whole number from 0 to 32767"},
        {&options_form::disc_int, "2000", nullptr, "stmt", "disc_int",
         "The idle time before disconnecting must be a whole number from 0 to 1440"},
        {&options_form::max_cols, "99999999999999999999", &options_form::chg_maxcols, "stmt",
         "max_cols", "Maximum Query Columns must be a whole number from 100 to 5000"},
        {&options_form::hist_cache, "101", nullptr, "tabinfo", "hist_cache",
         "Number of items in History cache must be a whole number from 0 to 100"},
        {&options_form::cancel_delay, "", &options_form::chg_cancel, "can", "cancel_delay",
         "The delay period must be a whole number from 0 to 32767"},
        {&options_form::min_row_height, "900", nullptr, "disp", "min_row_height",
         "Minimum row height must be a whole number from 200 to 800"},
        {&options_form::date_format, "dd/mm/yy", nullptr, "data", "date_format",
         "Date format must have: yyyy, mm (or mmm) and dd"},
        {&options_form::time_format_informix, "hh:mm", nullptr, "data", "time_format_informix",
         "Time format must have: hh, nn and ss"},
        {&options_form::audit_width, "40000", nullptr, "aud", "audit_width",
         "Maximum Row length must be a whole number from 0 to 32767"},
    };
    for (const auto& c : cases) {
        options_form f = start;
        f.null_index = 2;  // a change that must not be saved
        f.*c.member = c.value;
        if (c.flag) f.*c.flag = true;
        // The transcript is emptied for each case, so that the last message must come from this
        // save and a case that stays silent is noticed.
        host_.transcript.clear();
        const options_stop stop = save_options_form(f);
        EXPECT_EQ(stop.page, c.page) << c.value;
        EXPECT_EQ(stop.control, c.control) << c.value;
        ASSERT_FALSE(host_.messages().empty()) << c.value;
        EXPECT_EQ(host_.messages().back(), c.message);
        EXPECT_EQ(test::read_file_bytes(user_ini()), before) << c.value;
        // null_index 2 would have changed this text, so the old text shows that nothing was
        // applied before the bad field stopped the save.
        EXPECT_EQ(null_text, "(null)");
    }
}

TEST_F(options_engine, a_missing_folder_is_made_when_asked_and_one_that_cannot_be_made_stops_ok) {
    options_form f = load_options_form(0);
    const std::string wanted = dir_.file("new_queries");
    f.dirs[2] = wanted + "/";
    host_.answers = {msg_answer::yes};
    ASSERT_FALSE(save_options_form(f).stopped());
    EXPECT_TRUE(fs::is_directory(wanted));
    // The folder was entered with a slash at its end; both the running value and the stored one
    // are without it.
    EXPECT_EQ(query_dir, wanted);
    EXPECT_EQ(setting("Options", "QueryDir"), wanted);

    // A file stands where a parent folder would have to be.
    test::write_file_bytes(dir_.file("blocker"), "x");
    f = load_options_form(0);
    f.dirs[3] = dir_.file("blocker/hist");
    f.null_index = 2;
    host_.answers = {msg_answer::yes};
    host_.transcript.clear();
    const options_stop stop = save_options_form(f);
    EXPECT_EQ(stop.page, "loc");
    EXPECT_EQ(stop.control, "dirs3");
    // The two messages are the question and the failure. The parent path exists, though as a file,
    // so no offer to create the parent follows.
    ASSERT_EQ(host_.messages().size(), 2u);
    // rfind with start position 0 can match only at the beginning, which makes it a prefix test;
    // the text after the line break is left open.
    EXPECT_EQ(host_.messages()[1].rfind(
                  "Could not create directory: " + dir_.file("blocker/hist") + "\n", 0),
              0u);
    EXPECT_EQ(null_text, "(null)");

    // Refusing to create it stops OK as well.
    f.dirs[3] = dir_.file("other/hist");
    // The form still carries null_index 2 and a path below a missing parent, but the refusal comes
    // first, so a single answer is enough.
    host_.answers = {msg_answer::no};
    EXPECT_EQ(save_options_form(f).control, "dirs3");
    EXPECT_FALSE(fs::exists(dir_.file("other/hist")));
}

// A folder whose parent is missing too: the parent is offered next, and
// each folder made is reported.
TEST_F(options_engine, a_folder_whose_parent_is_missing_offers_to_make_the_parent) {
    options_form f = load_options_form(0);
    const std::string parent = dir_.file("top/mid");
    const std::string wanted = parent + "/hist";
    f.dirs[3] = wanted;
    // The first answer is for the wanted folder and the second for its parent. After the parent is
    // made the wanted folder is tried again without a third question.
    host_.answers = {msg_answer::yes, msg_answer::yes};
    host_.transcript.clear();
    ASSERT_FALSE(save_options_form(f).stopped());
    EXPECT_TRUE(fs::is_directory(wanted));
    const auto m = host_.messages();
    // The order matters: question, failed attempt, offer of the parent, parent made, wanted folder
    // made. The folder top is missing too, yet only top/mid is offered and reported, so the parent
    // is created together with what it lacks above it.
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0], "Directory " + wanted + " does not exist. Would you like VYX to create it?");
    EXPECT_EQ(m[1].rfind("Could not create directory: " + wanted + "\n", 0), 0u);
    EXPECT_NE(
        m[1].find("This error can happen if the parent directory (" + parent + ") doesn't exist"),
        std::string::npos);
    EXPECT_EQ(m[2], "Would you like VYX to create directory " + parent + "?");
    EXPECT_EQ(m[3], "Succeeded in creating directory: " + parent);
    EXPECT_EQ(m[4], "Succeeded in creating directory: " + wanted);

    // No to the parent: nothing is made and OK stops on the row.
    f = load_options_form(0);
    f.dirs[3] = dir_.file("far/away/hist");
    host_.answers = {msg_answer::yes, msg_answer::no};
    EXPECT_EQ(save_options_form(f).control, "dirs3");
    // Checking the topmost missing folder shows that refusing far/away left no part of the path
    // behind.
    EXPECT_FALSE(fs::exists(dir_.file("far")));
}

TEST_F(options_engine, changing_the_default_directory_copies_its_files_and_says_to_restart) {
    test::write_file_bytes(def_dir + "/relations.txt", "r");
    options_form f = load_options_form(0);
    f.dirs[0] = dir_.file("work2");
    // The new folder does not exist yet, so two questions come up: one to create it and one about
    // the files of the old Default Directory.
    host_.answers = {msg_answer::yes, msg_answer::yes};
    ASSERT_FALSE(save_options_form(f).stopped());
    EXPECT_TRUE(fs::exists(dir_.file("work2/relations.txt")));
    // The running value changes at once, even though the message asks for a restart.
    EXPECT_EQ(def_dir, dir_.file("work2"));
    const auto m = host_.messages();
    EXPECT_NE(std::find(m.begin(), m.end(),
                        "As you have changed your Default Directory, you must now restart VYX."),
              m.end());
}

// Every option changed, and the store refuses the writes: none of the
// running values changes (the long-value mode used to stay switched).
TEST_F(options_engine, a_failed_settings_write_is_reported_and_the_running_values_stay) {
    const std::string elsewhere = dir_.file("elsewhere");
    make_directory(elsewhere);
    options_form f = load_options_form(0);
    const std::vector<std::string> before = running_option_values();
    for (const option_entry& e : option_table())
        e.set(f, test::other_option_value(e, e.get(f), elsewhere));
    f.chg_maxcols = f.chg_maxtabs = f.chg_dbfont = f.chg_cancel = f.chg_editing = f.chg_unifont =
        f.chg_hist = f.chg_syntax = true;
    host_.answers = {msg_answer::no};  // the files of the Default Directory stay
    // The store cannot replace a folder standing where its file should be.
    fs::remove(user_ini());
    // A folder under the file's name makes the write fail even for a user whom permission bits
    // would not stop, so the test does not depend on who runs it.
    fs::create_directories(user_ini());
    const options_stop stop = save_options_form(f);
    EXPECT_TRUE(stop.write_failed);
    const std::vector<std::string> after = running_option_values();
    // running_option_values lists its values in the order of the option table, which is why one
    // index serves both and can supply the name for the message.
    for (size_t i = 0; i < option_table().size(); ++i)
        EXPECT_EQ(after[i], before[i]) << option_table()[i].name;
    EXPECT_EQ(null_text, "(null)");
    fs::remove(user_ini());
}

TEST_F(options_engine, a_row_limit_the_list_lacks_is_kept_and_the_page_says_what_is_stored) {
    // -1 means that the list has no such entry. The limit is then kept as a number of its own
    // instead of being moved to a listed one.
    EXPECT_EQ(row_limit_index(50000), -1);
    EXPECT_EQ(row_limit_note(50000),
              "The current limit of 50,000 rows is kept; it is saved as 10,000 rows.");
    EXPECT_EQ(row_limit_note(300), "The current limit of 300 rows is kept.");
    EXPECT_EQ(row_limit_note(1000), "");
    max_rows = 50000;
    options_form f = load_options_form(0);
    save_ok(f);
    EXPECT_EQ(max_rows, 50000);
    // The stored limit has four places, so 50000 cannot fit and is written as 9999, which the note
    // describes as 10,000 rows. The running value stays 50000 until the options are read again.
    EXPECT_EQ(setting("Options", "List1").substr(4, 4), "9999");
}

TEST_F(options_engine, defaults_ask_first_then_reset_the_sections_and_keep_the_running_limits) {
    Save_Setting(app_name, "Options", "MaxWidth", "777");
    Save_Setting(app_name, "Options", "DateFormat", "dd.mm.yyyy");
    Save_Setting(app_name, "Signon", "last", "keep me");
    Save_Setting(app_name, "Save", "dir1", "/keep");
    Save_Setting(app_name, "Audit", "opts", "10010");
    set_machine("Settings", "FixedOptions", "maxrows=500");
    max_rows = 1000;
    // These are running values set without saving, so they differ from what the reset writes and
    // show whether it touches them.
    fetch_rows = col_len_limit = 10000;
    host_.answers = {msg_answer::no};
    EXPECT_FALSE(reset_all_settings({}));
    EXPECT_EQ(setting("Options", "DateFormat"), "dd.mm.yyyy");

    host_.answers = {msg_answer::yes};
    host_.transcript.clear();
    EXPECT_TRUE(reset_all_settings({}));
    EXPECT_EQ(host_.transcript.front().text,
              "This will reset most of VYX's settings. Do you want to proceed?");
    EXPECT_EQ(
        host_.messages().back(),
        "Settings have been reset to default values. It is recommended that you restart VYX to "
        "bring these settings into effect.");
    // The option string is rewritten with the defaults while DateFormat is removed. MaxWidth
    // survives although it is in the same section, so the reset does not simply delete the
    // section.
    EXPECT_EQ(setting("Options", "List1"), build_default_option_string());
    EXPECT_EQ(setting("Options", "MaxWidth"), "777");
    EXPECT_EQ(setting("Options", "DateFormat"), "<none>");
    EXPECT_EQ(setting("Audit", "opts"), "<none>");
    EXPECT_EQ(setting("Signon", "last"), "keep me");
    EXPECT_EQ(setting("Save", "dir1"), "/keep");
    EXPECT_EQ(max_rows, 1000);
    EXPECT_EQ(fetch_rows, 10000);
    // Unlike the row limits, the date format goes back to its default in the running program at
    // once.
    EXPECT_EQ(date_format, "yyyy-mm-dd");
    // The machine-wide fixed value still holds for the pages.
    EXPECT_EQ(load_options_form(0).max_rows, 500);
}

TEST_F(options_engine, read_only_mode_takes_effect_on_open_connections) {
    sign_on_sqlite();
    make_rows("t", 3);
    options_form f = load_options_form(1);
    f.read_only_mode = true;
    // Safe mode is switched off so that it cannot be what refuses the delete without a where
    // clause, nor block the one that must succeed at the end.
    f.safe_mode = false;
    save_ok(f);
    // The connection was opened before the mode changed, so the refusal shows that no new sign-on
    // is needed.
    EXPECT_FALSE(user_call("delete from t").ok);
    f = load_options_form(1);
    EXPECT_TRUE(f.read_only_mode);
    f.read_only_mode = false;
    save_ok(f);
    EXPECT_TRUE(user_call("delete from t").ok);
}

TEST_F(options_engine, locks_go_to_the_machine_wide_file_and_lock_their_controls) {
    host_.answers = {msg_answer::no};
    EXPECT_FALSE(lock_user_right(0));
    EXPECT_FALSE(user_right_locked(0));
    host_.answers = {msg_answer::yes};
    EXPECT_TRUE(lock_user_right(0));
    EXPECT_TRUE(user_right_locked(0));
    EXPECT_NE(test::read_file_bytes(machine_ini()).find("Mode=Y"), std::string::npos);
    // The lock is written to the file first; the running flags are checked only after the options
    // have been read again.
    get_options();
    EXPECT_TRUE(read_only_mode);
    EXPECT_TRUE(read_only_locked);
    // The driver list goes machine-wide only, whole names.
    options_form f = load_options_form(0);
    f.driver_list_edited = "SQLite3;";
    save_ok(f);
    EXPECT_EQ(Get_Setting(app_name, "Settings", "DriverList", "", true, true), "SQLite3;");
    EXPECT_EQ(setting("Settings", "DriverList"), "<none>");
}

TEST_F(options_engine, a_driver_list_the_machine_file_refuses_is_reported_and_the_rest_is_saved) {
    fs::create_directories(machine_ini());  // cannot be written
    options_form f = load_options_form(0);
    f.driver_list_edited = "SQLite3;";
    f.null_index = 2;
    // save_ok expects OK to go through: a refused driver list gives a message but does not stop
    // the save, and the null text below shows that the other changes were applied.
    save_ok(f);
    const auto m = host_.messages();
    EXPECT_NE(std::find(m.begin(), m.end(), "Unable to save Driver List (you are not authorised)"),
              m.end());
    EXPECT_EQ(null_text, "NULL");
    fs::remove(machine_ini());
}

TEST_F(options_engine, the_profile_table_is_saved_renumbered_and_used_by_the_next_sign_on) {
    options_form f = load_options_form(0);
    const size_t defaults = f.config.size();
    ASSERT_GT(defaults, 20u);
    f.config = {{"SQLite", "P", "postgresql", ""}, {"Other", "Y", "mysql", "my_adm"}};
    f.chg_config = true;
    save_ok(f);
    const auto rows = load_config_rows();
    // Only two rows were saved, yet as many rows come back as the default table has, so the size
    // of the table does not shrink with the edit.
    ASSERT_EQ(rows.size(), defaults);
    EXPECT_EQ(rows[0].dbs, "SQLite");
    EXPECT_EQ(rows[1].dbs, "Other");
    EXPECT_EQ(rows[1].adm, "my_adm");
    EXPECT_EQ(lookup_inifiles("SQLite").type_code, "P");
    sign_on_sqlite();
    // The connection uses the SQLite driver, so the type P can only come from the edited profile
    // row and not from the driver itself.
    EXPECT_EQ(conns[1].dbms_type, "P");
    load_default_config();
    const auto back = load_config_rows();
    ASSERT_EQ(back.size(), defaults);
    EXPECT_EQ(back[0].dbs, "DB2/4");
}

TEST_F(options_engine, switching_long_values_to_files_deletes_nothing) {
    const std::string mine = lob_root_dir() + "/vyx_keep.bin";
    const std::string old_place = def_dir + "/lobs/vyx_old.bin";
    test::write_file_bytes(mine, "x");
    fs::create_directories(def_dir + "/lobs");
    test::write_file_bytes(old_place, "y");
    options_form f = load_options_form(0);
    f.lobs.to_files = true;
    save_ok(f);
    EXPECT_EQ(lob_mode, 1);
    EXPECT_EQ(setting("Settings", "lobs"), "1YNN");
    // Both files existed before the switch, one in the current folder for long values and one in
    // the lobs folder under the Default Directory; neither may disappear when the mode changes.
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_TRUE(fs::exists(old_place));
}

TEST_F(options_engine, auditing_switched_on_writes_the_next_statement_to_the_file) {
    sign_on_sqlite();
    make_rows("t", 2);
    options_form f = load_options_form(1);
    f.audit_on = true;
    f.audit_dir = dir_.file("audit");
    f.audit_file = "aud.txt";
    save_ok(f);
    EXPECT_EQ(setting("Audit", "opts"), "10000");
    EXPECT_TRUE(user_call("update t set name = 'x' where id = 1").ok);
    EXPECT_NE(test::read_file_bytes(dir_.file("audit/aud.txt"))
                  .find("update t set name = 'x' where id = 1"),
              std::string::npos);
}

TEST_F(options_engine, auditing_fixed_on_refuses_a_statement_whose_audit_line_cannot_be_written) {
    sign_on_sqlite();
    make_rows("t", 2);
    // A folder under the audit file's name makes each attempt to append fail, whatever the user's
    // rights.
    fs::create_directories(dir_.file("audit/aud.txt"));  // the file cannot be appended to
    set_machine("Settings", "FixedOptions",
                "audit_on=Y;audit_dir=" + dir_.file("audit") + ";audit_filename=aud.txt");
    get_options();
    // The fixed values are applied after the ordinary options have been read, so that reading does
    // not overwrite them.
    fixed_options();
    ASSERT_TRUE(audit_on);
    const sql_call c = user_call("update t set name = 'x' where id = 1");
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.msg, audit_refusal);
    EXPECT_TRUE(audit_on);
    // The row still has the name it was created with, so the statement was refused before it
    // changed data and not merely reported as failed afterwards.
    EXPECT_EQ(select_rows("select name from t where id = 1")[0][0], "name 1");
}

TEST_F(options_engine, odbc_tracing_on_makes_the_driver_manager_write_the_trace_and_off_stops_it) {
    const std::string trace = dir_.file("odbc.log");
    // Both setters return an error text, and an empty one means success. The file is named before
    // tracing starts so that the output goes there from the beginning.
    ASSERT_EQ(set_odbc_trace_file(trace), "");
    ASSERT_EQ(set_odbc_trace(true), "");
    odbc_trace_state s = get_odbc_tracing();
    EXPECT_TRUE(s.on);
    EXPECT_EQ(s.file, trace);
    sign_on("Driver=SQLite3;Database=" + dir_.file("traced.db") + ";PWD=TopSecret42", "traced");
    run("create table x (a integer)");
    ASSERT_EQ(set_odbc_trace(false), "");
    EXPECT_FALSE(get_odbc_tracing().on);
    // The size is taken after tracing stops. The insert then runs on the connection that was open
    // while tracing was on, so an unchanged size shows that the stop reaches existing connections.
    const auto size = fs::file_size(trace);
    EXPECT_GT(size, 0u);
    run("insert into x values (1)");
    EXPECT_EQ(fs::file_size(trace), size);
    // The connection string above contained this password, so the search proves something only
    // because a sign-on took place while tracing was on.
    EXPECT_EQ(test::read_file_bytes(trace).find("TopSecret42"), std::string::npos);
}

// The driver manager made the trace file 0644 although it holds every
// connection string with its password.
TEST_F(options_engine, the_trace_file_is_private_before_tracing_starts) {
    struct row {
        const char* name;
        int before;  // -1: no file yet
        mode_t after;
    };
    // The rows cover a file that does not exist yet, one readable by everyone and one readable by
    // its group. All must end as 0600, so an existing file has to be narrowed and not just created
    // with the right mode.
    for (const row r :
         {row{"new.log", -1, 0600}, row{"wide.log", 0644, 0600}, row{"group.log", 0640, 0600}}) {
        SCOPED_TRACE(r.name);
        const std::string trace = dir_.file(r.name);
        if (r.before >= 0) {
            test::write_file_bytes(trace, "older trace\n");
            ::chmod(trace.c_str(), static_cast<mode_t>(r.before));
        }
        ASSERT_EQ(set_odbc_trace_file(trace), "");
        ASSERT_EQ(set_odbc_trace(true), "");
        struct stat st {};
        ASSERT_EQ(::stat(trace.c_str(), &st), 0);
        // The mask drops the file type bits that stat also returns: a regular file reported as
        // 0100600 compares as 0600.
        EXPECT_EQ(st.st_mode & 0777, r.after);
        // Naming another file while tracing makes that one private too.
        const std::string other = dir_.file(std::string("other_") + r.name);
        ASSERT_EQ(set_odbc_trace_file(other), "");
        // No ODBC call is made by the test in between, so the new file must exist, already
        // private, as soon as it has been named.
        ASSERT_EQ(::stat(other.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Tracing is switched off at the end of each round so that the next row again names its
        // file before tracing starts.
        ASSERT_EQ(set_odbc_trace(false), "");
    }
}

}  // namespace
}  // namespace vyx
