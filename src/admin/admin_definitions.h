#pragma once
// The admin definition tables of each DBMS group (actions, numbered queries,
// numbered DDL lines), the definition file that fills them, its writer, and
// the small operations on single entries that the configuration editors use.
//
// The tables are process-wide, one set per profile group 1..10, and live for
// the whole process. Bounded members keep their bounds: a read out of range
// is empty, a write out of range is ignored.
//
// UI thread only.
#include <array>
#include <string>
#include <vector>

namespace vyx {

constexpr int adm_max_groups = 10;
constexpr int adm_max_actions = 250;
constexpr int adm_max_lines = 65;
constexpr int adm_max_queries = 120;
constexpr int adm_max_ddl = 100;

struct adm_action {
    std::array<std::string, 5> keys;
    int key_count = 0;
    std::string action_name;
    std::string window_type;
    std::string menu_group;
    std::string show_if;
    std::string image;
    int line_count = 0;
    std::array<std::string, adm_max_lines> lines;  // lines[0] is line 1
    bool from_user_file = false;
    int replaces = 0;

    // Line n (1-based): empty out of range.
    const std::string& line(int n) const;
    void set_line(int n, const std::string& text);
};

struct adm_group_tables {
    int action_count = 0;
    int max_query = 0;
    int ddl_count = 0;
    bool loaded = false;
    bool uses_default_file = false;
    bool has_monitor = false;
    std::array<adm_action, adm_max_actions + 1> actions;  // 1..250
    std::array<std::string, adm_max_queries + 1> main_queries, user_queries;
    std::array<std::string, adm_max_ddl + 1> ddl;
};

// The tables of group g (1..10); an out-of-range group gives a scratch set
// that nothing else reads.
adm_group_tables& adm_tables(int g);
// Entry n of group g; an out-of-range entry gives a scratch entry.
adm_action& adm_entry(int g, int n);
bool adm_entry_ok(int g, int n);

// Reads one admin definition file into the group. append false clears the
// group first and puts the queries into the main texts; true adds the
// entries after the existing ones as user entries and the queries into the
// user texts. A file that is not there is not reported. A line that cannot
// be read is reported with the file and its line number and skipped; the
// rest of the file loads. Returns the messages shown ("" when none).
std::string adm_load_info(int dbgroup, const std::string& path, int dbnum, bool append);

// Empties the counts, the query and DDL texts and has_monitor.
void adm_clear_group(int dbgroup);

// Writes the group's main-file entries (user false) or user entries (user
// true). The file is written beside the target and renamed over it. A text
// holding ";" cannot be written (a ";" separates fields): the write is
// refused naming the entry and nothing changes. A user file that would get
// nothing is deleted. Returns "" or the error shown.
std::string adm_save_info(int dbgroup, const std::string& path, bool user);

void adm_set_action_keys(int dbgroup, int entry, const std::string& key_text);
void adm_copy_action(int dbgroup, int from, int to);
bool adm_action_same(int dbgroup, int a, int b, bool all_lines);
std::string adm_build_parm_line(const std::string& n, const std::string& id, const std::string& s,
                                const std::string& t, const std::string& v, const std::string& def,
                                const std::string& m, const std::string& ro, const std::string& d,
                                const std::string& f, const std::string& desc,
                                const std::string& form, const std::string& asql,
                                const std::string& show, const std::string& stype,
                                const std::string& showif, const std::string& en,
                                const std::string& alten, const std::string& comp,
                                const std::string& warn, const std::string& crit);

// Reads the group's two files for connection dbnum when the group is not
// loaded: the main file (adm_cfg_file), then the user file when it exists.
void adm_ensure_loaded(int dbnum);

// Every group back to its first state: nothing loaded, no entries.
void adm_reset_groups();

// Sign-on: the group is read again on next use; is_default tells whether the
// connection's DBMS has no admin file of its own.
void adm_group_reset(int dbgroup, bool is_default);

// Copies each shipped admin definition file (data/cfg/*_adm.cfg) that the
// profile folder lacks into it; never over an existing file. Returns the
// names copied.
std::vector<std::string> adm_copy_shipped_files(const std::string& data_dir,
                                                const std::string& profile_folder);

// The numeric reading the definitions use: blanks, tabs and line feeds
// ignored, the longest leading decimal number, 0 when none.
double adm_number(const std::string& text);
// adm_number rounded to a whole number, halves to the even neighbour.
long long adm_round(double value);

}  // namespace vyx
