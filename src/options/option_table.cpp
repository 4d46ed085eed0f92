/*
 * Describes settings of the options form as table rows, each joining a form member, a dialog
 * control and page, a running variable and, where it has one, the section and key it is stored
 * under. Values travel between these places as text: get and set convert the form member, running
 * and take convert the variable, and stored gives the text for the key. A small builder fills a
 * row through chained calls, and the table is built once, on first use. The functions at the end
 * walk or search it to fill the form, to save and put back running values, and to find a row. Row
 * order matters, since some take functions read a variable that an earlier row sets.
 */
#include "options/option_table.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"

namespace vyx {

namespace {

// The text form of a switch, read back by on(). Form members and running variables both use it, so
// their texts can be compared directly.
std::string bit(bool b) {
    return b ? "1" : "0";
}

// Exactly "1" is true. Everything else is false, including "Y", so a text made by yn() cannot be
// read back here.
bool on(const std::string& text) {
    return text == "1";
}

// Text that whole_number gives no value for counts as 0, so callers never see a failure. The
// bounds are those of a 64-bit integer, which leaves narrowing to the caller's cast and limits to
// the row's lo and hi.
std::int64_t whole(const std::string& text) {
    return whole_number(text, INT64_MIN, INT64_MAX).value_or(0);
}

// Used for stored keys that hold a letter, while the same switch still passes between form and
// variable as "1" or "0".
std::string yn(bool b) {
    return b ? "Y" : "N";
}

// A member of the form, for both the const and the changing form.
template <class T>
auto member(T options_form::*m) {
    // The generic parameter lets one lambda serve get, which has a const form, and set, which has
    // a changing one. The trailing auto& is needed: without it the lambda would return a copy and
    // set would assign to a temporary.
    return [m](auto& f) -> auto& {
        return f.*m;
    };
}

// Builds one entry of the table.
struct entry {
    // The row being filled. The calls below change it in place, and the conversion operator hands
    // out a copy.
    option_entry e;

    // Fills the identity of the row and its two form converters. The running side stays unset
    // until var() or vars() is called, and every row needs one of them, because load_option_values
    // and running_option_values call running without testing it.
    template <class Ref>
    entry(const char* name, const char* control, const char* page, option_kind kind, Ref ref) {
        e.name = name;
        e.control = control;
        e.page = page;
        e.kind = kind;
        using value_type = std::remove_cvref_t<decltype(ref(std::declval<options_form&>()))>;
        // The member's type, not the kind, picks the conversion. A bool travels as "1" or "0", a
        // string unchanged, and other types as decimal numbers. A typed number has a std::string
        // member, so it takes the string branch and keeps exactly what was typed until value()
        // converts it.
        if constexpr (std::is_same_v<value_type, bool>) {
            e.get = [ref](const options_form& f) { return bit(ref(f)); };
            e.set = [ref](options_form& f, const std::string& t) { ref(f) = on(t); };
        } else if constexpr (std::is_same_v<value_type, std::string>) {
            e.get = [ref](const options_form& f) { return ref(f); };
            e.set = [ref](options_form& f, const std::string& t) { ref(f) = t; };
        } else {
            e.get = [ref](const options_form& f) { return std::to_string(ref(f)); };
            // Unreadable text sets 0 here, because whole() falls back to it, and the cast then
            // narrows the result to the member's own type.
            e.set = [ref](options_form& f, const std::string& t) {
                ref(f) = static_cast<value_type>(whole(t));
            };
        }
    }

    // The running variable the value is, as it is.
    template <class T>
    entry& var(T* v) {
        // The pointer is captured, not the value, so every call sees the variable as it is at that
        // moment. The variable has to outlive the table, which stays until the program ends; the
        // rows below point at globals.
        if constexpr (std::is_same_v<T, bool>) {
            e.running = [v] { return bit(*v); };
            e.take = [v](const std::string& t) { *v = on(t); };
        } else if constexpr (std::is_same_v<T, std::string>) {
            e.running = [v] { return *v; };
            e.take = [v](const std::string& t) { *v = t; };
        } else {
            e.running = [v] { return std::to_string(*v); };
            // Text that is no number sets the variable to 0, and no limit is applied here: lo and
            // hi are only data in the row.
            e.take = [v](const std::string& t) { *v = static_cast<T>(whole(t)); };
        }
        return *this;
    }
    // A running value with converters of its own.
    entry& vars(std::function<std::string()> running,
                std::function<void(const std::string&)> take) {
        // For variables whose text form differs from their plain value, such as an inverted switch
        // or one control that stands for several variables. The two functions should mirror each
        // other, since a text from running is later handed to take when values are put back.
        e.running = std::move(running);
        e.take = std::move(take);
        return *this;
    }
    // The stored function receives the form, yet many of those passed in ignore it and encode
    // running variables. Their text reflects a new choice only once take has been applied.
    // audit_value and the two SafeMode rows read the form instead.
    entry& key(const char* section, const char* key,
               std::function<std::string(const options_form&)> stored) {
        e.section = section;
        e.key = key;
        e.stored = std::move(stored);
        return *this;
    }
    // Stored in a key of its own as the running value's text.
    entry& key(const char* section, const char* key) {
        // Copies the running function as it is now, so var() or vars() must come earlier in the
        // chain. In the other order an empty function would be copied, and calling it throws.
        // Capturing the copy rather than this also matters, because the builder is a temporary
        // that is gone when the row is used.
        const auto running = e.running;
        return this->key(section, key, [running](const options_form&) { return running(); });
    }
    // A switch or number of the option-flag string.
    entry& list1() {
        // Every row using this shares one key, and each gives the same text: the whole flag string
        // rather than its own part. Storing one such row therefore stores the state of all of
        // them.
        return key("Options", "List1", [](const options_form&) { return encode_options(); });
    }
    // Only records the limits and the caption that names the value. Neither set nor take enforces
    // them.
    entry& range(std::int64_t lo, std::int64_t hi, const char* caption) {
        e.lo = lo;
        e.hi = hi;
        e.caption = caption;
        return *this;
    }
    // A choice among the buttons or entries 0..hi.
    entry& among(std::int64_t hi) {
        // Sets the upper end alone and leaves lo as option_entry starts it. With hi 2 the choices
        // are 0, 1 and 2.
        e.hi = hi;
        return *this;
    }
    // Names the form member that tells whether this group of settings was touched. Rows sharing a
    // flag, such as the three database font rows, belong together.
    entry& group(bool options_form::*flag) {
        e.group = flag;
        return *this;
    }
    // Marks the row only; the comparison itself is not made here.
    entry& changed() {
        e.when_changed = true;
        return *this;
    }
    // Can be combined with a key: the row count of Safe Update Mode has both, since the flag
    // string cannot carry its full value.
    entry& session() {
        e.session = true;
        return *this;
    }
    // The check gets a changing form, so besides accepting or refusing it may rewrite the member,
    // as the folder rows do.
    entry& checked(std::function<bool(options_form&)> check) {
        e.check = std::move(check);
        return *this;
    }
    // The function is applied by value() alone. The form keeps the text as typed, and get still
    // returns it untouched.
    entry& tidied(std::function<std::string(const std::string&)> tidy) {
        e.tidy = std::move(tidy);
        return *this;
    }
    // Lets a finished chain stand directly in a list of option_entry. The chained calls return a
    // reference to a temporary, so the copy has to be made within the same full expression, as it
    // is in the table.
    operator option_entry() const { return e; }
};

// The ref parameter stays a template so that callers can pass a lambda reaching into a nested
// struct or an array element, which a plain pointer to member of options_form cannot name.
template <class Ref>
entry flag(const char* name, const char* control, const char* page, Ref ref) {
    return entry(name, control, page, option_kind::flag, ref);
}
// The form member holds the index of the chosen button or list entry, or, for the row limits, the
// number itself.
template <class Ref>
entry choice(const char* name, const char* control, const char* page, Ref ref) {
    return entry(name, control, page, option_kind::choice, ref);
}
// A typed number: the box is named after the member.
entry number(const char* name, const char* page, std::string options_form::*m) {
    // The member is text although the kind is number, so a half-typed or empty box can be held in
    // the form without being turned into 0.
    return entry(name, name, page, option_kind::number, member(m));
}
// Like number(), uses one string as both the name and the control, so renaming either means
// renaming the other.
entry text(const char* name, const char* page, std::string options_form::*m) {
    return entry(name, name, page, option_kind::text, member(m));
}

// A switch of the flag string shown as its variable holds it.
entry list1_flag(const char* name, const char* control, const char* page, bool options_form::*m,
                 bool* var) {
    // Suits switches whose form member, variable and meaning agree. Rows with an inverted or
    // dependent variable, such as hide_admin and unicode_names, are written out with vars()
    // instead.
    return flag(name, control, page, member(m)).var(var).list1();
}

// ---- Odd stored forms ----

std::string folder_text(int row) {
    // The text of a folder as the form shows it and as it is stored. Rows 0 to 2 give their
    // variable as it stands, and any other row counts as the history folder.
    switch (row) {
        case 0:
            return def_dir;
        case 1:
            return ini_dir;
        case 2:
            return query_dir;
        default:
            // With def_dir and hist_dir both "D:\work" this gives "", and with hist_dir "D:\hist"
            // it gives "D:\hist". The link to the Default Directory is thus kept as a link, not as
            // a copied path.
            return hist_dir == def_dir ? "" : hist_dir;
    }
}

// Builds the row for one of the four folders. The row number indexes the names, the variables and
// the form's dirs alike, so it must be 0 to 3 and the lists must keep the same order.
entry folder(int row, const char* key) {
    static const char* names[] = {"dirs0", "dirs1", "dirs2", "dirs3"};
    const size_t r = static_cast<size_t>(row);
    std::string* vars[] = {&def_dir, &ini_dir, &query_dir, &hist_dir};
    std::string* var = vars[r];
    // The row number is captured by value because the lambda runs long after this function has
    // returned. The take function set below turns an empty history folder into def_dir as it is
    // then, which is why row 0 has to be taken before row 3.
    entry x = entry(
        names[r], names[r], "loc", option_kind::text, [r](auto& f) -> auto& { return f.dirs[r]; });
    // The history folder reads "" while it is the Default Directory.
    x.vars([row] { return folder_text(row); },
           [var, row](const std::string& t) { *var = row == 3 && t.empty() ? def_dir : t; });
    x.key("Options", key, [row](const options_form&) { return folder_text(row); });
    x.changed();
    // The folder is checked against the Default Directory in the form, not the running one. When
    // check_dir gives a result it replaces the typed text, so the form may change on success; no
    // result leaves the text alone and refuses the value.
    x.checked([row, r](options_form& f) {
        auto v = check_dir(row, f.dirs[r], f.dirs[0]);
        if (v) f.dirs[r] = *v;
        return v.has_value();
    });
    // Gives a typed history folder the same shape as folder_text(3). If def_dir is "D:\work" and
    // the box holds "D:\work", value() returns "", equal to the running text, so the row does not
    // look changed.
    if (row == 3) x.tidied([](const std::string& t) { return t == def_dir ? std::string() : t; });
    return x;
}

// Builds a date or time format row; the date argument picks both the validator and the message.
// Trimming affects only what value() returns, while the check reads the member as it stands in the
// form.
entry format(const char* name, const char* key, std::string options_form::*m, std::string* var,
             bool date) {
    return text(name, "data", m)
        .var(var)
        .key("Options", key)
        .changed()
        .tidied([](const std::string& t) { return trim(t); })
        .checked([m, date](options_form& f) {
            // A reference into the form passed to the check, so it sees the text at the time of
            // checking and not the one present when the table was built.
            const std::string& v = f.*m;
            if (date ? valid_date_format(v) : valid_time_format(v)) return true;
            // The user is told here, before the refusal is returned, so a caller need not show a
            // message of its own for this case.
            msgbox(date ? date_format_message : time_format_message, msg_icon::warning);
            return false;
        });
}

// Caption length and caption style share one key, and both rows store this combined text, so
// either one being stored writes both parts.
std::string main_value(const options_form&) {
    return encode_main_value();
}

// The values are matched by position: the file mode first, then binary, character and long text.
// Mode 1 is the one that counts as writing to files, which agrees with the take function of
// lobs.to_files.
std::string lobs_value(const options_form&) {
    return encode_lobs({lob_mode == 1, lob_files_binary, lob_files_clob, lob_files_text});
}

// The order here is the order of the encoded parts and differs from the order of the table rows.
// All six are plain switches, so swapping two would still compile and silently exchange their
// stored meaning.
std::string editing_value(const options_form&) {
    return encode_editing({delete_key_deletes, confirm_update, confirm_delete, confirm_insert,
                           new_row_at_top, edit_check_unique});
}

// Unlike the other combined values this one reads the form, so it gives the new choices even
// before the running variables are updated. Results come before select here, the reverse of the
// table rows.
std::string audit_value(const options_form& f) {
    return encode_audit_opts(f.audit_on, f.audit_sepfiles, f.audit_results, f.audit_select);
}

// The two switches are int variables, so any nonzero value is reduced to true before encoding. The
// tab size is passed as a number.
std::string tabs_value(const options_form&) {
    return encode_tabs(editor_tabs_to_spaces != 0, editor_tab_size, editor_auto_indent != 0);
}

// The position in this list is the flag's number everywhere: hist_flags[6], control hist6 and the
// seventh encoded flag all mean hist_from_search. Reordering it would change what stored flags
// mean.
std::array<bool*, 8> hist_vars() {
    return {&hist_dated,           &hist_from_scripts, &hist_from_qbuilder, &hist_from_inline_edit,
            &hist_from_row_update, &prochist_dated,    &hist_from_search,   &hist_from_link};
}

std::string hist_value(const options_form&) {
    std::array<bool, 8> flags{};
    // The variables are read at each call, so the text follows the running state and not the state
    // at the time the table was built.
    for (size_t i = 0; i < 8; ++i) flags[i] = *hist_vars()[i];
    return encode_hist_options(flags);
}

// A part of Settings/lobs, stored as a whole when a part changed.
entry lob_part(const char* name, const char* control, bool lob_choice::*part, bool* var) {
    // The lambda goes through f.lobs to reach the part, since member() accepts only direct members
    // of options_form. All parts give lobs_value as their stored text, so one changed part is
    // enough to write the whole setting.
    return flag(
               name, control, "lob", [part](auto& f) -> auto& { return f.lobs.*part; })
        .var(var)
        .key("Settings", "lobs", lobs_value)
        .changed();
}

// A part of Options/editing, stored as a whole when the page was clicked.
entry editing_part(const char* name, const char* control, bool editing_choice::*part, bool* var) {
    // Built like lob_part() but tied to a group flag instead of a comparison, so clicking any of
    // these switches concerns the setting as a whole.
    return flag(
               name, control, "edit", [part](auto& f) -> auto& { return f.editing.*part; })
        .var(var)
        .key("Options", "editing", editing_value)
        .group(&options_form::chg_editing);
}

// An int switch stored as 0 or 1.
entry int_flag(entry x, int* var) {
    // Plain var() would show an int of 5 as "5", which on() reads as false. Here 5 reads as "1",
    // and taking "1" sets the variable to exactly 1. The builder comes in by value, so the
    // caller's temporary may be passed directly.
    return x.vars([var] { return bit(*var != 0); }, [var](const std::string& t) { *var = on(t); });
}

// Lists the rows page by page. Two orders are required: the Default Directory before the history
// folder, and unicode_on before unicode_names, because the later take function reads the variable
// set by the earlier one. Names must be distinct, since a search stops at the first match.
std::vector<option_entry> build_table() {
    using F = options_form;
    // Each chain is converted to an option_entry and copied into the vector, so nothing in a row
    // may refer to the builder that made it.
    std::vector<option_entry> t = {
        // File Locations.
        folder(0, "DefDir"),
        folder(1, "IniDir"),
        folder(2, "QueryDir"),
        folder(3, "HistDir"),

        // General.
        list1_flag("oracle_server_name", "chkservername", "gen", &F::oracle_server_name,
                   &oracle_server_name),
        number("caption_len", "gen", &F::caption_len)
            .var(&caption_len)
            .key("Options", "Main", main_value)
            .changed()
            .range(8, 30, "Maximum characters in caption"),
        choice("caption_table_only", "optbuttcap", "gen", member(&F::caption_table_only))
            .among(1)
            .vars([] { return bit(caption_table_only != 0); },
                  [](const std::string& t) { caption_table_only = on(t) ? 1 : 0; })
            .key("Options", "Main", main_value)
            .changed(),
        list1_flag("show_db_user", "chkdbname", "gen", &F::show_db_user, &show_db_user),
        list1_flag("alt_sel_colour", "chkgridsel", "gen", &F::alt_sel_colour, &alt_sel_colour),
        list1_flag("grid_256_colours", "optgcol1", "gen", &F::grid_256_colours, &grid_256_colours),
        list1_flag("prompt_on_exit", "chkprompt", "gen", &F::prompt_on_exit, &prompt_on_exit),
        list1_flag("close_when_empty", "chkclose", "gen", &F::close_when_empty, &close_when_empty),
        // Debug Mode lasts for the run only.
        flag("debug", "chkdebug", "gen", member(&F::debug)).var(&debug_on).session(),

        // Window Behaviour.
        list1_flag("new_data_window", "chkwin0", "win", &F::new_data_window, &new_data_window),
        list1_flag("new_sql_window", "chkwin1", "win", &F::new_sql_window, &new_sql_window),
        list1_flag("new_qb_window", "chkwin2", "win", &F::new_qb_window, &new_qb_window),
        list1_flag("new_sql_blank", "chksqlclear", "win", &F::new_sql_blank, &new_sql_blank),
        list1_flag("link_sql_data", "chklink", "win", &F::link_sql_data, &link_sql_data),

        // Run SQL.
        list1_flag("show_saved_msg", "chkshowsaved", "sql", &F::show_saved_msg, &show_saved_msg),
        list1_flag("autosave", "chkautosave", "sql", &F::autosave, &autosave),
        list1_flag("std_file_dialog", "chkdialog", "sql", &F::std_file_dialog, &std_file_dialog),
        list1_flag("prompt_save_query", "chkquery", "sql", &F::prompt_save_query,
                   &prompt_save_query),
        // Options/SafeMode holds the mode only while it is remembered.
        flag("safe_mode", "chksafe", "sql", member(&F::safe_mode))
            .var(&safe_mode)
            .key("Options", "SafeMode",
                 [](const F& f) { return f.safe_remember ? yn(f.safe_mode) : ""; }),
        // The flag string keeps only whether the count is 0.
        number("safe_rows", "sql", &F::safe_rows)
            .var(&safe_rows)
            .list1()
            .session()
            .range(0, 32767, "Safe Update Mode's row count"),
        list1_flag("safe_rollback", "optsafeo", "sql", &F::safe_rollback, &safe_rollback),
        flag("safe_remember", "chksafer", "sql", member(&F::safe_remember))
            .var(&safe_remember)
            .key("Options", "SafeMode",
                 [](const F& f) { return f.safe_remember ? yn(f.safe_mode) : ""; }),
        // The delimiter box stands for Options/SQLDelim and two switches of
        // the flag string.
        text("delimiter", "sql", &F::delimiter)
            .vars([] { return delimiter_text(sql_delim, delim_slash, delim_go); },
                  [](const std::string& t) {
                      // One parse sets all three variables, so a switch left on by the former
                      // delimiter cannot remain beside the new one. The key of this row holds
                      // sql_delim only; the two switches are not part of it.
                      const delimiter_choice d = parse_delimiter(t);
                      sql_delim = d.sql_delim;
                      delim_slash = d.slash;
                      delim_go = d.go;
                  })
            .key("Options", "SQLDelim", [](const F&) { return sql_delim; }),
        list1_flag("remove_comments", "chkcomm", "sql", &F::remove_comments, &remove_comments),
        list1_flag("get_more_rows", "chkmorerows0", "sql", &F::get_more_rows, &get_more_rows),
        list1_flag("get_more_append", "chkmorerows1", "sql", &F::get_more_append, &get_more_append),
        list1_flag("tran_prompt", "chktran", "sql", &F::tran_prompt, &tran_prompt),
        list1_flag("display_while_fetching", "chkdispfetch", "sql", &F::display_while_fetching,
                   &display_while_fetching),
        list1_flag("multi_results_one_window", "chkmult0", "sql", &F::multi_results_one_window,
                   &multi_results_one_window),
        list1_flag("multi_queries_one_window", "chkmult1", "sql", &F::multi_queries_one_window,
                   &multi_queries_one_window),
        list1_flag("blank_line_between_results", "chkmultb", "sql", &F::blank_line_between_results,
                   &blank_line_between_results),

        // Technical Parameters.
        list1_flag("oracle_crlf_to_lf", "chkoracrlf", "stmt", &F::oracle_crlf_to_lf,
                   &oracle_crlf_to_lf),
        list1_flag("add_limit_clause", "chkpostlimit", "stmt", &F::add_limit_clause,
                   &add_limit_clause),
        list1_flag("db2_fetch_first", "chkfetch", "stmt", &F::db2_fetch_first, &db2_fetch_first),
        list1_flag("use_set_rowcount", "chkrowcount", "stmt", &F::use_set_rowcount,
                   &use_set_rowcount),
        list1_flag("use_exec_direct", "chkexecdirect", "stmt", &F::use_exec_direct,
                   &use_exec_direct),
        list1_flag("fetch_err_continue", "chkferr", "stmt", &F::fetch_err_continue,
                   &fetch_err_continue),
        list1_flag("defer_prepare", "chkdefprep", "stmt", &F::defer_prepare, &defer_prepare),
        number("disc_int", "stmt", &F::disc_int)
            .var(&disc_int)
            .key("Settings", "DiscInt")
            .changed()
            .range(0, 1440, "The idle time before disconnecting"),
        list1_flag("auto_commit", "chkautocommit", "stmt", &F::auto_commit, &auto_commit),
        // Multiple result sets are allowed for the run only.
        flag("multi_results_allowed", "chkmultresult", "stmt", member(&F::multi_results_allowed))
            .var(&allow_multi_resultsets)
            .session(),
        // The isolation level: 1 read uncommitted, 2 read committed.
        flag("uncommitted_read", "chklock", "stmt", member(&F::uncommitted_read))
            .vars([] { return bit(isolation_level == 1); },
                  [](const std::string& t) { isolation_level = on(t) ? 1 : 2; })
            .list1(),
        number("max_cols", "stmt", &F::max_cols)
            .var(&cache_size)
            .key("Options", "maxcols")
            .group(&F::chg_maxcols)
            .changed()
            .range(100, 5000, "Maximum Query Columns"),
        number("max_tabs", "stmt", &F::max_tabs)
            .var(&max_query_tables)
            .key("Options", "QueryTabs")
            .group(&F::chg_maxtabs)
            .changed()
            .range(10, 300, "Max Tables in Query Builder"),

        // Table Information.
        text("db_font_name", "tabinfo", &F::db_font_name)
            .var(&db_font_name)
            .key("Fonts", "dbname")
            .group(&F::chg_dbfont),
        number("db_font_size", "tabinfo", &F::db_font_size)
            .var(&db_font_size)
            .key("Fonts", "dbsize")
            .group(&F::chg_dbfont)
            .range(1, 100, "The font size"),
        number("db_row_height", "tabinfo", &F::db_row_height)
            .var(&db_row_height)
            .key("Fonts", "dbrowheight")
            .group(&F::chg_dbfont)
            .range(1, 32767, "Row Height"),
        flag("udr_only", "chkrel", "tabinfo", member(&F::udr_only))
            .var(&udr_only)
            .key("Options", "OnlyLookatUDRs", [](const F&) { return yn(udr_only); }),
        list1_flag("qualify_names", "chkqual", "tabinfo", &F::qualify_names, &qualify_names),
        list1_flag("iseries_sys_naming", "chkas400sys", "tabinfo", &F::iseries_sys_naming,
                   &iseries_sys_naming),
        number("hist_cache", "tabinfo", &F::hist_cache)
            .var(&explorer_history_size)
            .key("Settings", "CacheSize")
            .changed()
            .range(0, 100, "Number of items in History cache"),
        list1_flag("show_favourites", "chkfav", "tabinfo", &F::show_favourites, &show_favourites),
        int_flag(flag("quote_names", "chkquote", "tabinfo", member(&F::quote_names)), &quote_names)
            .list1(),

        // Cancel Queries: none, the driver's asynchronous mode (a switch of
        // the flag string) or the cancel task (Options/ShowCancel).
        choice("cancel_mode", "optcan", "can", member(&F::cancel_mode))
            .among(2)
            .vars([] { return std::to_string(async_cancel == "Y" ? 1
                                             : cancel_window_on  ? 2
                                                                 : 0); },
                  [](const std::string& t) {
                      // Both variables are written on every choice, which keeps them exclusive:
                      // "2" gives "N" and true, "1" gives "Y" and false, and "0" turns both off.
                      // When reading, the asynchronous mode wins if both happen to be set.
                      async_cancel = t == "1" ? "Y" : "N";
                      cancel_window_on = t == "2";
                  })
            .key("Options", "ShowCancel", [](const F&) { return yn(cancel_window_on); })
            .group(&F::chg_cancel),
        // The delay is at least 3 seconds; none set shows an empty box.
        number("cancel_delay", "can", &F::cancel_delay)
            .vars([] { return cancel_delay > 0 ? std::to_string(cancel_delay) : ""; },
                  [](const std::string& t) {
                      // An empty text gives 0, "1" is raised to 3 and "10" stays 10. The empty
                      // case is needed when a saved running value is put back, because running
                      // gives an empty text for no delay. The stored text differs from it: there
                      // no delay is written as "0".
                      cancel_delay =
                          t.empty() ? 0 : static_cast<int>(std::max<std::int64_t>(3, whole(t)));
                  })
            .key("Options", "CancelPeriod", [](const F&) { return std::to_string(cancel_delay); })
            .group(&F::chg_cancel)
            .range(0, 32767, "The delay period"),
        list1_flag("cancel_start_min", "chkcanm", "can", &F::cancel_start_min, &cancel_start_min),

        // Explain Plan.
        text("explain_schema", "explain", &F::explain_schema)
            .var(&exp390_schema)
            .key("DBOptions", "exp390schema")
            .changed(),
        text("idms_plan", "explain", &F::idms_plan)
            .var(&idms_plan_table)
            .key("Options", "IDMS_Plan")
            .changed(),
        text("idms_code", "explain", &F::idms_code)
            .var(&idms_code_table)
            .key("Options", "IDMS_Code")
            .changed(),

        // Display Options.
        list1_flag("oracle_tochar_ts", "chkoratstamp", "disp", &F::oracle_tochar_ts,
                   &oracle_tochar_ts),
        list1_flag("db2400_col_headers", "chknames4", "disp", &F::db2400_col_headers,
                   &db2400_col_headers),
        list1_flag("cursor_wrap", "chkcursorwrap", "disp", &F::cursor_wrap, &cursor_wrap),
        list1_flag("typed_sort", "chkcustomsort", "disp", &F::typed_sort, &typed_sort),
        list1_flag("grid_num_format", "chkgridformat", "disp", &F::grid_num_format,
                   &grid_num_format),
        // Shown for the run only.
        flag("show_lengths", "chklen", "disp", member(&F::show_lengths))
            .var(&show_lengths)
            .session(),
        flag("show_rowid", "chkshowrowid", "disp", member(&F::show_rowid))
            .var(&show_rowid)
            .session(),
        list1_flag("rtrim_strings", "chkrtrim", "disp", &F::rtrim_strings, &rtrim_strings),
        number("max_col_width", "disp", &F::max_col_width)
            .var(&max_col_width)
            .key("Options", "ColWidth")
            .changed()
            .range(500, 100000, "Maximum column width"),
        number("max_row_height", "disp", &F::max_row_height)
            .var(&max_row_height)
            .key("Options", "RowHeight")
            .changed()
            .range(500, 100000, "Maximum row height"),
        number("min_row_height", "disp", &F::min_row_height)
            .var(&min_row_height)
            .key("Options", "RowHeightMin")
            .changed()
            .range(200, 800, "Minimum row height"),
        list1_flag("show_row_numbers", "chkrowid", "disp", &F::show_row_numbers, &show_row_numbers),
        list1_flag("show_groupby_box", "chkgrp", "disp", &F::show_groupby_box, &show_groupby_box),
        list1_flag("two_tone_rows", "chkshow2", "disp", &F::two_tone_rows, &two_tone_rows),
        // Written into the flag string, yet every start begins without it.
        list1_flag("variable_row_height", "chkshowv", "disp", &F::variable_row_height,
                   &variable_row_height)
            .session(),

        // Display Limits: the flag string keeps a limit the list lacks as the
        // nearest code below it, while the run keeps the limit itself.
        choice("max_rows", "max_rows", "lim", member(&F::max_rows))
            .var(&max_rows)
            .list1()
            .session(),
        choice("fetch_rows", "fetch_rows", "lim", member(&F::fetch_rows))
            .vars([] { return std::to_string(fetch_rows); },
                  [](const std::string& t) {
                      // The column length limit always follows the row count. A text of "500" sets
                      // both to 500, while "0", a negative number or unreadable text sets both to
                      // 100000.
                      const auto n = static_cast<std::int32_t>(whole(t));
                      fetch_rows = col_len_limit = n > 0 ? n : 100000;
                  })
            .list1(),

        // Display Format.
        list1_flag("layout_queries", "chklay0", "data", &F::layout_queries, &layout_queries),
        list1_flag("layout_tables", "chklay1", "data", &F::layout_tables, &layout_tables),
        list1_flag("convert_ebcdic", "chkebcdic", "data", &F::convert_ebcdic, &convert_ebcdic),
        // Ascii, Hex or Smart; anything else shows as Ascii.
        choice("bin_display", "opt_bin", "data", member(&F::bin_display))
            .among(2)
            .vars(
                [] { return std::to_string(bin_display > 2 || bin_display < 0 ? 0 : bin_display); },
                [](const std::string& t) { bin_display = static_cast<int>(whole(t)); })
            .list1(),
        choice("num_justify", "opt_num", "data", member(&F::num_justify))
            .among(1)
            .vars([] { return bit(num_justify != 0); },
                  [](const std::string& t) { num_justify = on(t) ? 1 : 0; })
            .list1(),
        format("date_format", "DateFormat", &F::date_format, &date_format, true),
        format("time_format", "TimeFormat", &F::time_format, &time_format, false),
        format("date_format_informix", "DateFormatInformix", &F::date_format_informix,
               &date_format_informix, true),
        format("time_format_informix", "TimeFormatInformix", &F::time_format_informix,
               &time_format_informix, false),
        // Shown as "(null)", blank or "NULL".
        choice("null_index", "lstnull", "data", member(&F::null_index))
            .among(2)
            .vars([] { return std::to_string(null_text == ""       ? 1
                                             : null_text == "NULL" ? 2
                                                                   : 0); },
                  [](const std::string& t) {
                      // Every text other than "1" or "2" selects "(null)", just as the running
                      // function reports 0 for any null text it does not recognise.
                      null_text = t == "1" ? "" : t == "2" ? "NULL" : "(null)";
                  })
            .list1(),
        list1_flag("hex0_as_space", "chkhex0", "data", &F::hex0_as_space, &hex0_as_space),

        // LOB Options: Settings/lobs is stored when one of its parts changed.
        list1_flag("exclude_lobs", "chkexblob", "lob", &F::exclude_lobs, &exclude_lobs),
        flag(
            "lobs.to_files", "fplobs", "lob", [](auto& f) -> auto& { return f.lobs.to_files; })
            .vars([] { return bit(lob_mode == 1); },
                  [](const std::string& t) { lob_mode = on(t) ? 1 : 0; })
            .key("Settings", "lobs", lobs_value)
            .changed(),
        lob_part("lobs.blobs", "chkblobs0", &lob_choice::blobs, &lob_files_binary),
        lob_part("lobs.clobs", "chkblobs1", &lob_choice::clobs, &lob_files_clob),
        lob_part("lobs.long_varchar", "chkblobs2", &lob_choice::long_varchar, &lob_files_text),

        // Table Editing: Options/editing, stored as a whole when a part was
        // clicked.
        editing_part("editing.check_unique", "chkedcheck", &editing_choice::check_unique,
                     &edit_check_unique),
        editing_part("editing.new_row_top", "optenline", &editing_choice::new_row_top,
                     &new_row_at_top),
        editing_part("editing.prompt_update", "chkepupd0", &editing_choice::prompt_update,
                     &confirm_update),
        editing_part("editing.prompt_delete", "chkepupd1", &editing_choice::prompt_delete,
                     &confirm_delete),
        editing_part("editing.prompt_insert", "chkepupd2", &editing_choice::prompt_insert,
                     &confirm_insert),
        editing_part("editing.delete_key", "chkedel", &editing_choice::delete_key,
                     &delete_key_deletes),

        // Unicode Options.
        list1_flag("unicode_on", "chkunicode", "unicode", &F::unicode_on, &unicode_on),
        // Names may hold wide characters only while Unicode is on (taken
        // after unicode_on).
        flag("unicode_names", "chkunicols", "unicode", member(&F::unicode_names))
            .vars([] { return bit(unicode_names); },
                  [](const std::string& t) { unicode_names = on(t) && unicode_on; })
            .list1(),
        list1_flag("unistr_oracle", "chkunioracle", "unicode", &F::unistr_oracle, &unistr_oracle),
        list1_flag("unicode_n_sqlserver", "chkunisql", "unicode", &F::unicode_n_sqlserver,
                   &unicode_n_sqlserver),
        list1_flag("unichar_sybase", "chkunisybase", "unicode", &F::unichar_sybase,
                   &unichar_sybase),
        list1_flag("unicode_parms_asa", "chksybaseASA", "unicode", &F::unicode_parms_asa,
                   &unicode_parms_asa),
        text("uni_font_name", "unicode", &F::uni_font_name)
            .var(&uni_font_name)
            .key("Settings", "UniFontName")
            .group(&F::chg_unifont),
        number("uni_font_size", "unicode", &F::uni_font_size)
            .var(&uni_font_size)
            .key("Settings", "UniFontSize")
            .group(&F::chg_unifont)
            .range(1, 100, "The font size"),

        // User Rights.
        list1_flag("read_only_mode", "chkallows", "user", &F::read_only_mode, &read_only_mode),
        // The flag string keeps whether the Admin Component is shown.
        flag("hide_admin", "chkadmin", "user", member(&F::hide_admin))
            .vars([] { return bit(!show_admin); },
                  [](const std::string& t) { show_admin = !on(t); })
            .list1(),
        list1_flag("no_save_password", "chksavepw", "user", &F::no_save_password,
                   &no_save_password),
        list1_flag("hide_odbc_admin", "chkodbc", "user", &F::hide_odbc_admin, &hide_odbc_admin),
        list1_flag("hide_sysmon", "chkmon", "user", &F::hide_sysmon, &hide_sysmon),

        // Auditing: every value is stored at each OK.
        flag("audit_on", "chkaudon", "aud", member(&F::audit_on))
            .var(&audit_on)
            .key("Audit", "opts", audit_value),
        flag("audit_sepfiles", "chkaudd", "aud", member(&F::audit_sepfiles))
            .var(&audit_sepfiles)
            .key("Audit", "opts", audit_value),
        flag("audit_select", "chkauds", "aud", member(&F::audit_select))
            .var(&audit_select)
            .key("Audit", "opts", audit_value),
        flag("audit_results", "chkaudq", "aud", member(&F::audit_results))
            .var(&audit_results)
            .key("Audit", "opts", audit_value),
        number("audit_rows", "aud", &F::audit_rows)
            .var(&audit_maxrows)
            .key("Audit", "rows")
            .range(0, 2147483647, "Maximum Rows to write"),
        number("audit_width", "aud", &F::audit_width)
            .var(&audit_maxrowlen)
            .key("Audit", "width")
            .range(0, 32767, "Maximum Row length"),
        text("audit_dir", "aud", &F::audit_dir).var(&audit_dir).key("Audit", "dir"),
        text("audit_file", "aud", &F::audit_file).var(&audit_filename).key("Audit", "file"),

        // History: the two file names and the eight flags of
        // Options/hist_options.
        text("hist_name", "hist", &F::hist_name)
            .var(&hist_name_pattern)
            .key("Options", "hist_filename")
            .group(&F::chg_hist),
        text("prochist_name", "hist", &F::prochist_name)
            .var(&prochist_name_pattern)
            .key("Options", "prochist_filename")
            .group(&F::chg_hist),
    };
    // The names, the controls, the form's flags and hist_vars() are parallel lists of eight,
    // joined by the index in the loop below, so they have to change together.
    static const char* hist_names[] = {"hist_flags[0]", "hist_flags[1]", "hist_flags[2]",
                                       "hist_flags[3]", "hist_flags[4]", "hist_flags[5]",
                                       "hist_flags[6]", "hist_flags[7]"};
    // These controls end in a digit but each has its own row, so find_option_control finds them by
    // exact match and never has to split off the number.
    static const char* hist_controls[] = {"hist0", "hist1", "hist2", "hist3",
                                          "hist4", "hist5", "hist6", "hist7"};
    // The index is captured by value, giving each row its own flag. hist_vars() returns a
    // temporary array, but only the pointer inside it is kept, and that points to a global.
    for (size_t i = 0; i < 8; ++i)
        t.push_back(flag(
                        hist_names[i], hist_controls[i],
                        "hist", [i](auto& f) -> auto& { return f.hist_flags[i]; })
                        .var(hist_vars()[i])
                        .key("Options", "hist_options", hist_value)
                        .group(&F::chg_hist));

    // Syntax Highlighting: the tab settings, SQL/tabs.
    t.push_back(int_flag(flag("tabs_replace", "chksynttab", "synt", member(&F::tabs_replace)),
                         &editor_tabs_to_spaces)
                    .key("SQL", "tabs", tabs_value)
                    .group(&F::chg_syntax));
    // The width shares its key with the two switches around it, so storing any of the three writes
    // the same combined text made from all of them.
    t.push_back(number("tab_width", "synt", &F::tab_width)
                    .var(&editor_tab_size)
                    .key("SQL", "tabs", tabs_value)
                    .group(&F::chg_syntax)
                    .range(1, 99, "Num spaces"));
    t.push_back(int_flag(flag("tabs_indent", "chksynti", "synt", member(&F::tabs_indent)),
                         &editor_auto_indent)
                    .key("SQL", "tabs", tabs_value)
                    .group(&F::chg_syntax));
    return t;
}

}  // namespace

// Gives the form's value in the shape running uses, so the two can be compared or the result
// passed to take. It changes neither the form nor the variable.
std::string option_entry::value(const options_form& f) const {
    const std::string text = get(f);
    // Tidying comes first and ends the work, so a number row given a tidy function would skip the
    // conversion below.
    if (tidy) return tidy(text);
    // Typed text is turned into a number and back, which gives the same spelling as std::to_string
    // of the variable. A text that is not a whole number, such as "abc", becomes "0".
    if (kind == option_kind::number) return std::to_string(whole(text));
    return text;
}

// The table is built at the first call and shared from then on. It never changes afterwards, so
// references and row pointers taken from it stay valid until the program ends.
const std::vector<option_entry>& option_table() {
    static const std::vector<option_entry> table = build_table();
    return table;
}

const option_entry* find_option(const std::string& name) {
    // A plain walk from the top; the name must match exactly, and nullptr tells the caller there
    // is none.
    for (const option_entry& e : option_table())
        if (e.name == name) return &e;
    return nullptr;
}

// Finds the row for a dialog control, including single buttons of a group. The button number only
// serves to find the group: it is neither returned nor compared with hi, so "optcan9" still finds
// the row of optcan.
const option_entry* find_option_control(const std::string& control) {
    // The full name is tried first because many controls with a row of their own end in digits.
    // Without this pass "chkwin0" would be cut to "chkwin", which no row has.
    for (const option_entry& e : option_table())
        if (e.control == control) return &e;
    // A button of a group: the group's name and the button's number.
    const size_t digits = control.find_last_not_of("0123456789") + 1;
    // For "optcan2" the last character that is not a digit is at 5, so digits is 6 and the name is
    // cut to "optcan". A name without trailing digits gives digits equal to its size. An empty
    // name or one of digits alone gives 0, since npos plus 1 wraps round. None of these can name a
    // button of a group.
    if (digits == control.size() || digits == 0) return nullptr;
    for (const option_entry& e : option_table())
        if (e.control == control.substr(0, digits)) return &e;
    return nullptr;
}

// Fills the form from the running variables, session rows included. Members that no row describes,
// such as the group flags, are left as they were.
void load_option_values(options_form& f) {
    for (const option_entry& e : option_table()) e.set(f, e.running());
}

// Takes a snapshot in row order, without names, so it is only meaningful together with the same
// table. It holds the running texts, not the stored ones.
std::vector<std::string> running_option_values() {
    std::vector<std::string> values;
    for (const option_entry& e : option_table()) values.push_back(e.running());
    return values;
}

// Undoes later changes by handing a snapshot from running_option_values() back to the variables.
// Stopping at the shorter list means missing values leave their variables alone and surplus ones
// are ignored.
void put_back_option_values(const std::vector<std::string>& values) {
    const auto& table = option_table();
    // Going from first to last is required. If the snapshot has an empty history folder, def_dir
    // is restored first and then copied into hist_dir. Likewise unicode_names can become true
    // again only after unicode_on has.
    for (size_t i = 0; i < table.size() && i < values.size(); ++i) table[i].take(values[i]);
}

}  // namespace vyx
