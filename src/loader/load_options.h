#pragma once
// The load options: one record that describes a data load (target,
// source, column mapping, error handling, commits, table creation, mode).
// Every way of starting a load fills one and hands it to the run. The load
// spec file is the core's load_spec_file.
//
// UI thread only.
#include <cstdint>
#include <string>

namespace vyx {

struct load_options {
    std::string dbs;
    std::int16_t target_dbnum = 0;
    std::string tab;
    // Comma-separated lists, without enclosing parentheses.
    std::string tabcols, tabcols_types, tabcols_lens;
    // F delimited file, X Excel worksheet, T table, Q query.
    std::string source;
    // Column load specs of the target columns, separated by "^".
    std::string loadcols;
    std::string loadcols_names, loadcols_types;
    std::string filename;
    bool fileheader = false;
    std::string sheet;
    // The word "tab" stands for the tab character (see load_delim_char).
    std::string delim;
    std::string sdelim;
    std::string fromtab, fromdbs;
    std::int32_t startrow = 0, numrows = 0;
    bool nullifblank = false, todate = false, ignoreblank = false;
    bool tabcreate = false, tabprompt = false;
    std::string tabspace;
    bool tabdrop = false;
    std::string dupfile;
    bool dupcont = false;
    std::int32_t dupstopafter = 0;
    bool dupcommit = false;
    std::string errorfile;
    // -1 go on after other errors; 0 stop after errstopafter of them.
    std::int16_t errcont = 0;
    std::int32_t errstopafter = 0;
    bool errcommit = false;
    std::string reportfile;
    // 1 every row, 0 once at the end, n every n rows.
    std::int32_t commitrows = 0;
    std::int32_t xl_srow = 0;
    std::int16_t xl_scol = 0;
    std::int32_t xl_erow = 0;
    std::int16_t xl_ecol = 0;
    std::string querytext;
    bool describe_query = false, same_schema_table = false, same_table = false;
    bool imode = false, script = false, del = false;
    // 0 load (insert), 1 load-update, 2 update.
    std::int16_t mode = 0;
    std::string pk;
    bool umode = false, ident = false;
};

// The loader's one global: the last load's options, which the Data Loader
// window shows, the LOAD directive reads its spec over, and Settings/Loadopts
// keeps. No run reads it; each gets its options as a value.
inline load_options load_opts;

// Sets the fields that have a default; target_dbnum, loadcols_names,
// loadcols_types, the worksheet area, same_schema_table, same_table and
// script keep their values.
void load_defaults(load_options& options);
// load_defaults of load_opts.
void load_defaults();
// load_opts to its starting state (empty texts, false flags, zero numbers);
// tests run it between cases.
void reset_load_state();

// The default files of a load, in def_dir.
std::string default_dup_file();
std::string default_error_file();
std::string default_report_file();

// "load", "load-update", "update" for 0, 1, 2; "" otherwise.
std::string load_mode_name(int mode);
// The mode of a word (any case); 0 for any other word.
std::int16_t load_mode_code(const std::string& word);
// The tab character for the word "tab" (any case); any other text unchanged.
std::string load_delim_char(const std::string& delim);

}  // namespace vyx
