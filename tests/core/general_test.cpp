/*
 * Exercises the core's helper functions through the global state they share: the connection table,
 * the recent-connection list, the date formats, the hooks and the files on disk. A test fills a
 * slot or a global first, calls the helper, and then compares the result, the changed globals and
 * the last message the test host recorded. Dialogs are scripted, so answers and file choices have
 * to be queued before the call that asks for them. Connection 0 stands for "no connection" in
 * several of the checks. The help page test runs without the fixture and reads its pages from the
 * folder named by an environment variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/date_format.h"
#include "core/dirs.h"
#include "core/display_formats.h"
#include "core/files.h"
#include "core/general.h"
#include "core/history_entry.h"
#include "core/profile_objects.h"
#include "core/startup.h"
#include "core/sys_errors.h"
#include "core/text_files.h"
#include "helpers_fixture.h"

namespace vyx {
namespace {

using test::read_file_bytes;
using test::write_file_bytes;

// Gives the tests a short way to fill an entry of the shared connection table on top of the common
// fixture.
class general : public test::helpers_test {
  protected:
    // Sets three fields and leaves the others as they were, so a second call on the same slot
    // keeps its earlier formats or connection string. The index is not checked and has to lie
    // inside the table. The returned reference lets a test set further fields.
    conn_info& slot(int n, const std::string& name, const std::string& type) {
        conn_info& c = conns[static_cast<std::size_t>(n)];
        c.conn_name = name;
        c.dsn = name;
        c.dbms_type = type;
        return c;
    }
};

TEST_F(general, connection_lookups) {
    conn_info& c = slot(1, "SAMPLE", "D");
    // One string covers several value forms: a quoted value loses its quotes, and the braces
    // around a;b keep that semicolon from ending the value. The lookups below use lower case keys,
    // so case must not matter.
    c.conn_str_out = "DSN=SAMPLE;DATABASE=sample;CurrentSchema=\"abc\";DBALIAS=;X={a;b}";
    EXPECT_EQ(get_conn_option(1, "database"), "sample");
    EXPECT_EQ(get_conn_option(1, "currentschema"), "abc");
    EXPECT_EQ(get_conn_option(1, "x"), "a;b");
    EXPECT_EQ(get_conn_option(1, "missing"), "");
    EXPECT_EQ(get_conn_option(0, "database"), "");
    // DBALIAS is present but empty here, so the answer is SAMPLE, the text the slot holds as both
    // name and dsn.
    EXPECT_EQ(get_dbalias(1), "SAMPLE");
    // With a repeated key the last one counts: "old" is passed over for "new".
    c.conn_str_out = "DBALIAS=old;DBALIAS=new;UID=u";
    EXPECT_EQ(get_dbalias(1), "new");
    EXPECT_EQ(get_dbms_code(1), "D");
    EXPECT_EQ(get_dbms_code(0), "");
    // A code with a name gives that name; one without, such as 9, comes back as its own digits.
    EXPECT_EQ(txn_capable_name(2), "ALL");
    EXPECT_EQ(txn_capable_name(9), "9");

    slot(2, "inf", "I");
    // The separator follows the slot's type: ":" for type I, "." for type D. A missing owner
    // leaves the bare name and a missing name gives an empty text, so no stray separator is left
    // over.
    EXPECT_EQ(add_owner(2, "customer", "informix"), "informix:customer");
    EXPECT_EQ(add_owner(1, "t", "s"), "s.t");
    EXPECT_EQ(add_owner(1, "t", ""), "t");
    EXPECT_EQ(add_owner(1, "", "s"), "");
    slot(3, "acc", "A");
    bool stripped = false;
    // The # pair comes off for type A with code 9. With code 12 the same marks stay, and the flag,
    // still true from the call before, must be set back to false.
    EXPECT_EQ(strip_literal_quotes(3, 9, "#2024-01-31#", stripped), "2024-01-31");
    EXPECT_TRUE(stripped);
    EXPECT_EQ(strip_literal_quotes(1, 9, "'x'", stripped), "x");
    EXPECT_EQ(strip_literal_quotes(3, 12, "#x#", stripped), "#x#");
    EXPECT_FALSE(stripped);

    // The result is a slot number, with 0 for not found. The search ignores case: "sample" finds
    // SAMPLE in slot 1.
    EXPECT_EQ(find_dbs(""), 0);
    EXPECT_EQ(find_dbs("sample"), 1);
    EXPECT_EQ(find_dbs("nothing"), 0);
    count_connections();
    EXPECT_EQ(conn_count, 3);
}

TEST_F(general, delimiter_words_type_names_and_dates) {
    // Words match without regard to case, and a text that is no known word is taken as the
    // delimiter itself.
    EXPECT_EQ(delim_from_word("TAB"), "\t");
    EXPECT_EQ(delim_from_word("crlf"), "\r\n");
    EXPECT_EQ(delim_from_word("xyz"), "xyz");
    EXPECT_EQ(delim_to_word(";"), "semi");
    // The way back is not a full inverse: "TAB" reads as a tab, but a tab stays the character.
    EXPECT_EQ(delim_to_word("\t"), "\t");

    // Codes compare without case, so "T" fits both entry 1 and entry 5, and the later one supplies
    // "Base Table". The true flag asks for the lower case plural.
    prof_objs[2][1] = {"T", "Table", 1};
    prof_objs[2][5] = {"t", "Base Table", 5};
    prof_objs[2][6] = {"X", "Index", 6};
    EXPECT_EQ(get_type_name(2, "T", false), "Base Table");
    EXPECT_EQ(get_type_name(2, "x", true), "indexes");
    EXPECT_EQ(get_type_name(2, "Q", true), "");
    // A final "s" does not settle the plural by itself: "Alias" gains "es", while "Views" is taken
    // as plural already.
    EXPECT_EQ(adm_plural("Alias"), "aliases");
    EXPECT_EQ(adm_plural("Views"), "views");
    EXPECT_EQ(adm_plural("Table"), "tables");

    // Connection 0 uses these global formats. The checks look at length and separators because the
    // clock value varies: 10 for the date, 1 for the space and 8 for the time make 19.
    date_format = "yyyy-mm-dd";
    time_format = "hh:nn:ss";
    const std::string s = get_current_datetime(0, "S");
    EXPECT_EQ(s.size(), 19u);
    EXPECT_EQ(s[4], '-');
    EXPECT_EQ(s[10], ' ');
    EXPECT_EQ(s[13], ':');
    EXPECT_EQ(get_current_datetime(0, "x"), "?");
    EXPECT_EQ(get_current_datetime(0, "df", "yyyy").size(), 4u);
    // The connection's own formats take the place of the global ones: 10 for the date, 1 for the
    // "T" and 5 for hh:nn make 16 instead of 19.
    conn_info& c = slot(1, "ora", "O");
    c.date_fmt = "dd/mm/yyyy";
    c.time_fmt = "hh:nn";
    c.datetime_sep = "T";
    EXPECT_EQ(get_current_datetime(1, "s").size(), 16u);

    const date_parts d{2024, 3, 5, 14, 7, 9, 0};
    EXPECT_EQ(format_date_parts(d, "yyyy-mm-dd hh:nn:ss"), "2024-03-05 14:07:09");
    // "mm" depends on where it stands: after the hour it means minutes, so this gives 14:07 and
    // not 14:03, while in yyyy-mm-dd it is the month.
    EXPECT_EQ(format_date_parts(d, "d mmm yy, hh:mm"), "5 Mar 24, 14:07");
    // AM/PM moves the hour to the twelve hour clock, so 14 prints as 2. Quoted text is copied as
    // it is, and a single "n" prints minute 7 without a leading zero.
    EXPECT_EQ(format_date_parts(d, "dddd mmmm h AM/PM \"at\" n"), "Tuesday March 2 PM at 7");
    EXPECT_FALSE(parse_date_text("13/45/2024").has_value());
    // Slashed dates read month first, so 3/5/2024 is the fifth of March; 13/45/2024 above has no
    // valid month.
    EXPECT_EQ(parse_date_text("3/5/2024")->day, 5);
    EXPECT_EQ(parse_date_text("2:30 PM")->hour, 14);
    // The fraction is scaled to nanoseconds, not read as a whole number: .5 is 500000000.
    EXPECT_EQ(parse_date_text("2024-03-05T10:11:12.5")->nanos, 500000000);
}

TEST_F(general, query_files_and_history_entries) {
    write_file_bytes(dir_.file("q.sql"), "--@ 5\r\nselect ?");
    // Stands in for the service that takes off the parameter line. It returns what follows the
    // first line feed; without one, npos + 1 wraps to 0 and the whole text is kept.
    hooks().query_strip_parms = [](const std::string& t, parm_rows&) {
        return t.substr(t.find('\n') + 1);
    };
    std::string error;
    EXPECT_EQ(read_query_file(dir_.file("q.sql"), error), "select ?");
    EXPECT_EQ(error, "");
    // The file exists, but nothing is left once its parameter line is gone. An empty query is
    // reported with the "can not be found" text.
    write_file_bytes(dir_.file("p.sql"), "--@ 5\r\n");
    EXPECT_EQ(read_query_file(dir_.file("p.sql"), error), "");
    EXPECT_EQ(error, "Query " + dir_.file("p.sql") + " can not be found");

    slot(1, "main", "P");
    sql_hist_entry entry;
    entry.run_from = "SQL";
    entry.saved = "old";
    // The entry is reused: the SQL is trimmed, the database comes from the slot's name, the old
    // "saved" is cleared and run_from is left alone.
    hist_new_entry(entry, 1, "  select 1  ", "q1", "t1");
    // The next call overwrites the key in the same entry, so it is copied here for the comparison.
    const std::string first_key = entry.key;
    EXPECT_EQ(entry.sql, "select 1");
    EXPECT_EQ(entry.database, "main");
    EXPECT_EQ(entry.query, "q1");
    EXPECT_EQ(entry.saved, "");
    EXPECT_EQ(entry.run_from, "SQL");
    hist_new_entry(entry, 1, "select 2", "", "");
    EXPECT_GT(std::stoll(entry.key), std::stoll(first_key));  // never the same key
    // Without a connection the entry is left untouched, so it still holds the second statement.
    hist_new_entry(entry, 0, "select 3", "", "");
    EXPECT_EQ(entry.sql, "select 2");
}

// Reading stopped silently at 32000 characters: the caller could not tell
// a cut file from a whole one.
TEST_F(general, a_text_file_cut_at_the_limit_says_so) {
    std::string text;
    // Each line is 102 characters with its break, 40800 in all. The reader keeps whole lines: 313
    // lines make 31926, less the last break 31924, while a 314th would pass 32000. The message
    // therefore names 313.
    for (int i = 0; i < 400; ++i) text += std::string(100, 'a') + "\r\n";
    write_file_bytes(dir_.file("long.txt"), text);
    text_file_read r = read_text_file(dir_.file("long.txt"));
    EXPECT_EQ(r.text.size(), 31924u);
    EXPECT_TRUE(r.cut);
    EXPECT_FALSE(r.failed);
    EXPECT_NE(r.message.find("313"), std::string::npos);

    // A lone CR, a lone LF and the CR LF pair each end a line. The result joins the lines with CR
    // LF and drops the final break.
    write_file_bytes(dir_.file("short.txt"), "a\rb\nc\r\n");
    r = read_text_file(dir_.file("short.txt"));
    EXPECT_EQ(r.text, "a\r\nb\r\nc");
    EXPECT_FALSE(r.cut);
    r = read_text_file(dir_.file("none.txt"));
    EXPECT_TRUE(r.failed);
    // rfind with position 0 tests for a prefix, which leaves the rest of the message free to vary.
    EXPECT_EQ(r.message.rfind("Error reading file " + dir_.file("none.txt"), 0), 0u);
}

TEST_F(general, saving_texts_and_cells) {
    const std::string f = dir_.file("s.txt");
    write_file_bytes(f, "old");
    host_.answers = {msg_answer::no};
    // The result tells the outcomes apart: 0 is saved, 1 is declined at the question with the old
    // file kept, 2 is a failed write.
    EXPECT_EQ(save_text_file(f, "new", true, true, false), 1);
    EXPECT_EQ(read_file_bytes(f), "old");
    EXPECT_EQ(save_text_file(f, "new", false, true, false), 0);
    EXPECT_EQ(host_.messages().back(), "Saved to " + f);
    // The folder "no" does not exist and is not created for the caller, so the write fails.
    EXPECT_EQ(save_text_file(dir_.file("no/dir.txt"), "x", false, true, false), 2);
    EXPECT_EQ(
        host_.messages().back().rfind("Saved to " + dir_.file("no/dir.txt") + " failed\r\n", 0),
        0u);

    host_.file_choices.push_back(file_dialog_answer{dir_.file("cell.txt"), 1});
    save_cell_to_file("plain value", "default.txt");
    EXPECT_EQ(read_file_bytes(dir_.file("cell.txt")), "plain value");
    EXPECT_EQ(host_.messages().back(), "Value copied to " + dir_.file("cell.txt"));
    // The folder of the chosen file is remembered, with a slash at its end.
    EXPECT_EQ(lob_copy_dir, dir_.path() + "/");

    const std::string lob = lob_owner_dir(7) + "/lob.bin";
    make_directory(lob_owner_dir(7));
    // The length is given explicitly because the first byte is zero; built from a plain C string
    // the text would be empty.
    write_file_bytes(lob, std::string("\x00\x01\xFF", 3));
    host_.file_choices.push_back(file_dialog_answer{dir_.file("cell.txt"), 1});
    host_.answers = {msg_answer::yes};
    // The tag names a file inside the long-value folder, so the file's bytes are saved rather than
    // the cell text. cell.txt exists from the first save, and the queued yes covers a question
    // about replacing it.
    save_cell_to_file("<vyxfile>" + lob, "default.txt");
    EXPECT_EQ(read_file_bytes(dir_.file("cell.txt")), std::string("\x00\x01\xFF", 3));
    EXPECT_EQ(host_.messages().back(), "File copied to " + dir_.file("cell.txt"));
    std::filesystem::remove(lob);
}

// A "<vyxfile>" text from the database or a saved results file that names a
// file outside the long-value folder is a plain value: the file it names is
// never read.
TEST_F(general, saving_a_cell_never_copies_a_file_outside_the_long_value_folder) {
    write_file_bytes(dir_.file("secret.txt"), "secret");
    const std::string cell = "<vyxfile>" + dir_.file("secret.txt");
    // The second text begins with the long-value folder and then climbs out of it through "..", so
    // comparing only the start of the path would accept it. Its upper case tag covers the other
    // spelling.
    for (const std::string& text :
         {cell, "<VYXFILE>" + lob_root_dir() + "/../../" + dir_.file("secret.txt")}) {
        host_.file_choices.push_back(file_dialog_answer{dir_.file("out.txt"), 1});
        host_.answers = {msg_answer::yes};
        save_cell_to_file(text, "default.txt");
        EXPECT_EQ(read_file_bytes(dir_.file("out.txt")), text);
        EXPECT_EQ(host_.messages().back(), "Value copied to " + dir_.file("out.txt"));
    }
}

TEST_F(general, changed_query_files_and_the_link_file) {
    const std::string q = dir_.file("q.sql");
    write_file_bytes(q, "select 1");
    const std::string loaded = get_file_datetime(q);
    EXPECT_FALSE(check_query_changed(q, loaded));
    host_.answers = {msg_answer::yes};
    // A stamp that differs from the file's raises the question, and the yes makes the result true.
    // A deleted file gives a note and false.
    EXPECT_TRUE(check_query_changed(q, "2000-01-01 00:00:00"));
    EXPECT_EQ(host_.messages().back().rfind("Query '" + q + "' has changed.", 0), 0u);
    EXPECT_FALSE(check_query_changed(dir_.file("gone.sql"), loaded));
    EXPECT_EQ(host_.messages().back(),
              "Note: query '" + dir_.file("gone.sql") + "' has been deleted.");

    std::vector<std::string> shown;
    // Records each text it is handed. It refers to a local list, so it must not be called after
    // the test body ends; TearDown drops it.
    hooks().show_link_sql = [&shown](const std::string& t) {
        shown.push_back(t);
        return true;
    };
    EXPECT_FALSE(check_link_file());
    startup_infile = dir_.file("link.sql");
    write_file_bytes(startup_infile, "select 2");
    EXPECT_TRUE(check_link_file());
    EXPECT_FALSE(check_link_file());  // unchanged since
    // Both texts are eight bytes long, so size cannot show the change. The pause lets the file
    // time move on between the writes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    write_file_bytes(startup_infile, "select 3");
    EXPECT_TRUE(check_link_file());
    EXPECT_EQ(shown, (std::vector<std::string>{"select 2", "select 3"}));
}

TEST_F(general, the_recent_list_after_a_sign_on) {
    // The count has to be set before the list is sized from it. Entries are used from 1, hence the
    // empty name at index 0.
    recent_count = 4;
    size_recent_conns();
    const char* names[] = {"", "a", "b", "c", "d"};
    for (int i = 1; i <= 4; ++i) {
        recent_conns[static_cast<std::size_t>(i)].name = names[i];
        recent_conns[static_cast<std::size_t>(i)].description = std::string("desc ") + names[i];
    }
    // Holds a name and nothing else. The known entry moves to the top with its stored description,
    // and those above it shift down: a, b, c, d becomes c, a, b, d.
    recent_conn again;
    again.name = "c";
    database_history(again);
    EXPECT_EQ(recent_conns[1].name, "c");
    EXPECT_EQ(recent_conns[1].description, "desc c");
    EXPECT_EQ(recent_conns[2].name, "a");
    EXPECT_EQ(recent_conns[4].name, "d");

    // An unknown name goes on top with an empty description, not the one passed in. With room for
    // four, c, a, b, d becomes e, c, a, b.
    recent_conn fresh;
    fresh.name = "e";
    fresh.description = "ignored";
    database_history(fresh);
    EXPECT_EQ(recent_conns[1].name, "e");
    EXPECT_EQ(recent_conns[1].description, "");
    EXPECT_EQ(recent_conns[4].name, "b");  // d dropped out

    recent_conn by_string;
    by_string.name = "direct";
    by_string.conn_str = "Driver=SQLite3;Database=x";
    // Entry 3 is "a", but it now has the same connection string as "direct". The match goes by
    // that string, so the new top entry takes over auto_connect in spite of the different name.
    recent_conns[3].conn_str = by_string.conn_str;
    recent_conns[3].auto_connect = true;
    database_history(by_string);
    EXPECT_EQ(recent_conns[1].name, "direct");
    EXPECT_TRUE(recent_conns[1].auto_connect);
    database_history(recent_conn{});  // no name: nothing
    EXPECT_EQ(recent_conns[1].name, "direct");
}

TEST_F(general, display_formats_and_error_texts) {
    // The test is on the bit, not on equality: 6 is 110 in binary and has the 4 bit set, 2 is 010
    // and has not.
    EXPECT_EQ(format_col_value(0, "6", "ifbit(4,Yes,No)"), "Yes");
    EXPECT_EQ(format_col_value(0, "2", "IFBIT(4,Yes,No)"), "No");
    const std::string v(200, 'v');
    EXPECT_EQ(format_col_value(0, v, "fmt80"),
              std::string(80, 'v') + "\r\n" + std::string(80, 'v') + "\r\n" + std::string(40, 'v'));
    // Without a service in the hook this format leaves the value unchanged; once the hook is
    // installed, it decides the result.
    EXPECT_EQ(format_col_value(0, "x", "date"), "x");
    hooks().adm_format = [](int, const std::string& value, const std::string& f) {
        return f + ":" + value;
    };
    EXPECT_EQ(format_col_value(0, "x", "date"), "date:x");
    EXPECT_TRUE(is_table_like("SN"));
    EXPECT_FALSE(is_table_like("t"));

    const date_time t = now();
    const std::string today = format_file_time(t);
    EXPECT_EQ(today.substr(5), " (Today)");
    // Forty days back is well clear of today, so the date form is used: 5 for the time, 1 space
    // and 11 for the bracketed date make 17.
    const std::string old = format_file_time(t - std::chrono::hours(24 * 40));
    EXPECT_EQ(old.size(), 17u);  // "hh:nn (dd mmm yy)"

    EXPECT_EQ(win_error_text(0x80004005), "Insufficient authority");
    EXPECT_EQ(win_error_text(0x80040200), "Undefined error - may be insufficient authority");
    EXPECT_NE(win_error_text(2), "");
    int code = -1;
    // Earlier calls may have left errno set, so it is cleared right before the call. The code
    // starts at -1 so that a 0 proves the function wrote it.
    errno = 0;
    EXPECT_EQ(get_last_dll_error(code), "");
    EXPECT_EQ(code, 0);
}

// Every help topic the windows ask for lands on a shipped page, at a place
// that page has.
TEST(help_pages, every_topic_has_its_page_and_place) {
    // The variable must be set for the run, since a std::string cannot be built from the null
    // pointer getenv returns otherwise.
    const std::string data = std::getenv("VYX_DATA");
    set_help_file(data);
    EXPECT_EQ(help_file, data + "/help/index.html");
    for (std::int32_t topic :
         {0, 1, 4, 6, 8, 23, 27, 44, 66, 96, 105, 201, 202, 203, 204, 205, 270, 9999}) {
        const std::string page = help_topic_page(topic);
        const auto hash = page.find('#');
        // Without a "#" the position is npos, and substr then takes the whole name as the page.
        const std::string text = read_file_bytes(data + "/help/" + page.substr(0, hash));
        // An empty read ends the whole test here, because looking for a place in a page with no
        // text would say nothing.
        ASSERT_FALSE(text.empty()) << topic << " " << page;
        if (hash != std::string::npos) {
            EXPECT_NE(text.find("id=\"" + page.substr(hash + 1) + "\""), std::string::npos)
                << topic << " " << page;
        }
    }
}

}  // namespace
}  // namespace vyx
