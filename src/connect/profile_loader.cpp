#include "connect/profile_loader.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "connect/connect_hooks.h"
#include "connect/profile_lines.h"
#include "connect/profile_menus.h"
#include "connect/profile_tables.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "platform/system.h"

namespace vyx {
namespace {

constexpr int code_not_found = 53;
constexpr int code_past_end = 62;
constexpr int code_access = 75;
constexpr int max_lines = 32767;

// The lines of a profile: the file's, or the built-in ones.
std::vector<std::string> read_profile_lines(const std::string& path) {
    std::vector<std::string> lines;
    if (path.empty()) {
        for (int n = 1; n <= default_profile_count && n <= max_default_profile_lines; ++n)
            lines.push_back(default_profile_lines[n]);
        return lines;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw profile_load_error(code_not_found, "File not found");
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw profile_load_error(
            code_access, "Path/File access error: " + platform::errno_text(errno ? errno : EIO));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw profile_load_error(code_access, "Path/File access error");
    if (bytes.empty()) throw profile_load_error(code_past_end, "Input past end of file");
    std::string text = utf8_or_latin1(bytes);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Applies a comment line's marker; true when the load is to end here.
bool apply_comment(int group, const std::string& line) {
    const std::string rest = line.substr(1);
    if (rest.rfind("noparms", 0) == 0) prof_hdr[group].use_parms = false;
    if (rest.rfind("vyxprocparms", 0) == 0) prof_hdr[group].use_proc_query = true;
    return rest.rfind("v6", 0) == 0;
}

void report_load_failure(const std::string& path, int line_no, const profile_load_error& e) {
    current_host().restore_cursor();
    if (e.code() == code_not_found) {
        show_error("Could not find database config file " + path + "\r" +
                   "System started in default mode");
    } else {
        show_error("Error while loading system info in file " + path + " (line number " +
                   std::to_string(line_no) + " Code=" + std::to_string(e.code()) +
                   " Desc=" + e.what());
    }
    write_debug("load_system_info",
                "error=" + std::to_string(e.code()) + " at line " + std::to_string(line_no));
}

}  // namespace

void clear_group(int group) {
    if (!valid_group(group)) return;
    for (int q = 1; q <= max_prof_queries; ++q) {
        prof_query& query = prof_queries[group][q];
        query.col_count = 0;
        query.sql.clear();
        query.kind.clear();
        query.title.clear();
        query.kind2 = " ";
        for (int c = 1; c <= max_query_cols; ++c) {
            query.cols[c].heading.clear();
            query.cols[c].width = 0;
        }
        query.schema_list.clear();
    }
    for (int i = 1; i <= max_menu1_entries; ++i) {
        prof_menu1_entry& e = prof_query_list[group][i];
        e.query = 0;
        e.menu_set = 0;
        e.caption.clear();
        e.obj_type.clear();
        e.showif.clear();
        e.schema_flag = " ";
    }
    for (int b = 1; b <= max_menu2_blocks; ++b) {
        prof_menu2_block& m = prof_menu2[group][b];
        m.title.clear();
        for (int i = 1; i <= max_menu2_items; ++i) {
            m.queries[i] = 0;
            m.captions[i].clear();
            m.showifs[i].clear();
        }
    }
    for (int e = 1; e <= max_menu4_entries; ++e) prof_menu4[group][e].set_no = 0;
    for (int b = 1; b <= max_menu3_blocks; ++b) {
        prof_menu3_block& m = prof_menu3[group][b];
        m.title.clear();
        m.marker.clear();
        for (int t = 1; t <= 5; ++t) m.obj_types[t].clear();
        for (int i = 1; i <= max_menu3_items; ++i) {
            m.queries[i] = "0";
            m.captions[i].clear();
            m.pop_menus[i] = 0;
        }
    }
    prof_header& hdr = prof_hdr[group];
    for (std::int16_t* n :
         {&hdr.a_query, &hdr.b_query, &hdr.u_query, &hdr.r_query, &hdr.w_query, &hdr.proc_query,
          &hdr.key_query, &hdr.tablist_count, &hdr.explain_query_count, &hdr.fk_query,
          &hdr.dep_query, &hdr.uniq_query, &hdr.explainlist_query, &hdr.explaincost_query})
        *n = 0;
    hdr.explain_queries.fill(0);
    hdr.col_queries.fill(0);
    hdr.added_menu3.fill(0);
    hdr.added_queries.fill(0);
    for (std::string& mark : hdr.col_query_marks) mark.clear();
    for (std::string* s : {&hdr.explain_sql, &hdr.db2advis_cmd, &hdr.db2exfmt_cmd, &hdr.dbms_line})
        s->clear();
    hdr.use_parms = true;
    hdr.use_proc_query = false;
    prof_func_count[group] = 0;
    prof_const_count[group] = 0;
    prof_displaycol_count[group] = 0;
    for (int o = 1; o <= max_prof_objs; ++o) prof_objs[group][o].name.clear();
    for (int x = 1; x <= 5; ++x) prof_objxref[group][x].number = 0;
    if (conn_hooks().profile_cleared) conn_hooks().profile_cleared(group);
}

void load_system_info(int group, const std::string& path) {
    write_debug("load_system_info", path);
    if (!valid_group(group)) return;
    clear_group(group);
    prof_menu4_count[group] = 0;
    profile_reader reader(group);
    int line_no = 0;
    try {
        const std::vector<std::string> lines = read_profile_lines(path);
        for (const std::string& line : lines) {
            if (line_no == max_lines)
                throw profile_load_error(profile_code_overflow, "Overflow: more than 32767 lines");
            ++line_no;
            if (!line.empty() && line[0] == '\'') {
                if (apply_comment(group, line)) break;
                continue;
            }
            if (trim_blanks(line).empty()) continue;
            try {
                reader.apply(line);
            } catch (const profile_line_error& e) {
                show_error("Error processing line " + std::to_string(line_no) + " in file " + path +
                           "\r" + e.what() + "\r" + line);
            }
        }
        prof_hdr[group].tablist_count = reader.tablist_count();
        load_system_sql(group);
        link_profile_menus(group);
    } catch (const profile_load_error& e) {
        // A file that cannot be read fails at its first line.
        report_load_failure(path, std::max(line_no, 1), e);
        return;
    } catch (const profile_link_error& e) {
        report_load_failure(path, std::max(line_no, 1),
                            profile_load_error(profile_code_overflow, e.what()));
        return;
    }
    write_debug("load_system_info", "numlines=" + std::to_string(line_no));
}

}  // namespace vyx
