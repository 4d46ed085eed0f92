// The option and run-control directives: OPTIONS, STARTUP, INCLUDE,
// LAYOUT, RENAMEBUTT, CLOSEXL and CLOSEXLFILE.
#include <sqlext.h>

#include <array>
#include <filesystem>

#include "core/batch_log.h"
#include "core/conn_table.h"
#include "core/general.h"
#include "core/host.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "odbc/transactions.h"
#include "script/batch_runner.h"
#include "script/batch_state.h"
#include "script/directive_handlers.h"
#include "script/script_hooks.h"

namespace vyx {
namespace {

// The values are compared with the parm number of each pair in directive_options, so they must
// keep the numbering that the pairs carry. Numbering starts at 1.
enum options_parm {
    o_sdelim = 1,
    o_stoponerror,
    o_debug,
    o_lobdir,
    o_ur,
    o_dateformat,
    o_timeformat,
    o_setexitcode
};
enum startup_parm { s_mode = 1, s_returnapp, s_infile, s_outfile };
enum include_parm { i_file = 1, i_notfounderror };

// A mode's position in this list becomes startup_mode: BATCH gives 1, CONVERSE gives 4.
// directive_startup relies on BATCH being first, since it takes anything above 1 as a mode that is
// not batch.
const std::string startup_modes = "BATCH,ONLINE,LINK,CONVERSE";

// A date or time format must hold each of its parts (lower case).
struct format_rule {
    std::string* target;
    std::array<const char*, 3> parts;
    const char* refusal;
};
// The parts are looked for as plain, case-sensitive substrings. "yyyy-mmm-dd" passes because "mmm"
// contains "mm", while "yy-mm-dd" and "YYYY-MM-DD" are refused.
const format_rule date_format_rule{
    &date_format, {"mm", "yyyy", "dd"}, "Date format must have: yyyy, mm (or mmm) and dd"};
const format_rule time_format_rule{
    &time_format, {"nn", "hh", "ss"}, "Time format must have: hh, nn and ss"};

// Takes the format, or keeps the first refusal for the end of the directive.
void set_format(const std::string& value, const format_rule& rule, std::string& refusal) {
    // One missing part returns before the target is written, so a refused format leaves the
    // previous one in force.
    for (const char* part : rule.parts)
        if (value.find(part) == std::string::npos) {
            if (refusal.empty()) refusal = rule.refusal;
            return;
        }
    *rule.target = value;
}

// Both flags are cleared first, so at most one is set afterwards. "go" in any case and "/" leave
// sql_delim as it was; any other value replaces it.
void set_sdelim(const std::string& value) {
    delim_slash = delim_go = false;
    if (to_lower(value) == "go")
        delim_go = true;
    else if (value == "/")
        delim_slash = true;
    else
        sql_delim = value;
}

// Applies UR to the current connection. Any text returned, the notes included, is an error to
// directive_options and ends the directive there, so pairs after UR are not taken.
std::string set_read_uncommitted(int dbnum, const std::string& value) {
    bool yes = false;
    std::string err = read_yes_no("UR", value, yes);
    if (!err.empty()) return err;
    // This must come before conns is indexed, because dbnum may not name an open connection.
    if (!conn_in_use(dbnum)) return "Error: no database connection";
    const conn_info& c = conns[dbnum];
    // txn_isolation_opts is a bit mask of the levels the database offers. Only YES needs the bit;
    // NO goes on without this test.
    if (yes && (static_cast<std::uint16_t>(c.txn_isolation_opts) & SQL_TXN_READ_UNCOMMITTED) == 0)
        return "Note: your database does not support Uncommitted Read. This setting will be "
               "ignored";
    if (c.txn_mode) return "Note: you cannot change the Isolation Level while in Transaction Mode";
    const int level = yes ? 1 : 2;
    err = db_isolation(dbnum, level);
    if (!err.empty())
        return "Note: error changing Isolation level. Setting will not be changed\r\n" + err;
    // Recorded only after db_isolation succeeded, so a failed change leaves the remembered level
    // alone.
    isolation_level = level;
    return "";
}

// The error_code overload makes a path that cannot be examined count as no file instead of
// throwing.
bool is_file(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// A relative path from a directive resolved against folder (with its
// trailing "/", or "" for the current folder).
std::string resolve_path(const std::string& path, const std::string& folder) {
    // With folder "/jobs/", "a.sql" becomes "/jobs/a.sql" and "/x/a.sql" stays as it is. An empty
    // path gives the folder itself, which the callers' file tests then turn down.
    return !path.empty() && path.front() == '/' ? path : folder + path;
}

}  // namespace

std::string directive_options(directive_call& call) {
    // A format without its parts is refused without ending the directive:
    // the later pairs are still taken, and the first such error is the result.
    std::string format_error;
    for (const directive_pair& p : call.pairs) {
        std::string err;
        switch (p.parm) {
            case o_sdelim:
                set_sdelim(p.value);
                break;
            case o_stoponerror:
                err = read_yes_no("STOPONERROR", p.value, stop_on_error);
                break;
            case o_debug:
                err = read_yes_no("DEBUG", p.value, debug_on);
                break;
            case o_setexitcode:
                err = read_yes_no("SETEXITCODE", p.value, set_exit_code);
                break;
            case o_lobdir:
                if (std::error_code ec; std::filesystem::is_directory(p.value, ec))
                    lob_dir = p.value;
                else
                    err = "Directory " + p.value + " does not exist";
                break;
            case o_ur:
                err = set_read_uncommitted(call.dbnum, p.value);
                break;
            case o_dateformat:
                set_format(p.value, date_format_rule, format_error);
                break;
            case o_timeformat:
                set_format(p.value, time_format_rule, format_error);
                break;
            default:
                break;
        }
        // Pairs already handled stay applied. This error also takes the place of a format refusal
        // kept from an earlier pair.
        if (!err.empty()) return err;
    }
    return format_error;
}

std::string directive_startup(directive_call& call) {
    return_app.clear();
    link_out_file.clear();
    for (const directive_pair& p : call.pairs) {
        switch (p.parm) {
            case s_mode: {
                startup_mode = list_index(startup_modes, p.value);
                if (startup_mode == 0)
                    return invalid_choice("Startup mode ", p.value, startup_modes);
                // Clearing batch_mode first means a second MODE pair cannot start the interactive
                // program again. MODE=BATCH does not turn batch_mode back on.
                if (startup_mode > 1 && batch_mode) {
                    batch_mode = false;
                    // A command line's script goes on in the interactive program.
                    if (!batch_script_file.empty() && script_hooks().start_interactive)
                        script_hooks().start_interactive();
                }
                break;
            }
            case s_returnapp:
                return_app = p.value;
                break;
            case s_infile:
                startup_infile = p.value;
                break;
            case s_outfile:
                link_out_file = p.value;
                break;
            default:
                break;
        }
    }
    return "";
}

// Runs nothing itself: the resolved path is left in call.include_file, which vyxcomm hands to its
// caller when no error is returned. Each way out that must not run a file therefore clears it.
std::string directive_include(directive_call& call) {
    bool not_found_error = true;
    for (const directive_pair& p : call.pairs) {
        if (p.parm == i_file) call.include_file = p.value;
        // Only the first letter counts: "Yes" and "y" keep the error, any other value or an empty
        // one drops it.
        if (p.parm == i_notfounderror)
            not_found_error = !p.value.empty() && (p.value[0] == 'y' || p.value[0] == 'Y');
    }
    if (batch_script_file.empty()) {
        msgbox("INCLUDE statement ignored unless you are running in batch");
        call.include_file.clear();
        return "";
    }
    call.include_file = resolve_path(call.include_file, batch_script_dir);
    std::error_code ec;
    const bool folder = std::filesystem::is_directory(call.include_file, ec);
    if (!folder && is_file(call.include_file)) {
        // A file the running scripts are still in would run itself for ever.
        std::string refused = include_refusal(call.include_file);
        // A refusal from include_refusal is returned whatever NOTFOUNDERROR says; that option
        // governs only the cases below.
        if (refused.empty()) return "";
        call.include_file.clear();
        return refused;
    }
    // A device or a pipe (/dev/zero, a fifo) is there but holds no script.
    const bool there = std::filesystem::exists(call.include_file, ec);
    // The folder case is tested first because a folder also exists and would otherwise get the
    // second text.
    const std::string err =
        folder  ? "Error: " + call.include_file + " is a folder, not a file"
        : there ? "Error: " + call.include_file + " is not a regular file, so it cannot be a script"
                : "Error: file " + call.include_file + " does not exist";
    call.include_file.clear();
    // With the error turned off, the same text goes to the batch log and the directive succeeds
    // without a file to run. This covers folders and devices as well as missing files.
    if (not_found_error) return err;
    write_batch_log(err, "");
    return "";
}

// The last pair wins, and a relative name is looked up in query_dir. An empty value resolves to
// that folder and is refused as not being a file.
std::string directive_layout(directive_call& call) {
    std::string file = call.pairs.empty() ? std::string() : trim(call.pairs.back().value);
    file = resolve_path(file, query_dir + "/");
    if (is_file(file)) {
        call.layout_file = file;
        return "";
    }
    // Set to an empty name rather than left unset: vyxcomm passes a set layout_file on even when
    // the directive fails, so the caller learns that no layout applies.
    call.layout_file = "";
    return "Layout file " + file + " does not exist";
}

std::string directive_renamebutt(directive_call& call) {
    // Without a result window, as when vyxcomm's caller gives no outcome, the directive succeeds
    // and changes nothing.
    if (!call.result_window || call.pairs.empty()) return "";
    call.result_window->set_button_caption(call.pairs.back().value);
    return "";
}

std::string directive_closexl(directive_call&) {
    // Workbooks are files: there is no running spreadsheet program to quit.
    excel_quit();
    return "";
}

std::string directive_closexlfile(directive_call&) {
    // Nothing holds a workbook open between directives.
    return "";
}

}  // namespace vyx
