/*
 * Turns a button's template and the selected row into a command or a prompt text, and runs the
 * command. The values travel apart from the text: hold_values swaps each placeholder for a
 * numbered mark, adm_gen expands what is left, and put_values then sets the values in. This order
 * keeps adm_gen from reading a value as template text. mon_run_command takes the finished
 * mon_command and looks at its error first.
 */
#include "monitor/monitor_action.h"

#include <cctype>

#include "admin/admin_object_model.h"
#include "admin/admin_query.h"
#include "admin/admin_template.h"
#include "connect/conn_actions.h"
#include "core/sql_lines.h"
#include "core/state.h"
#include "core/text_basics.h"

namespace vyx {

namespace {

constexpr char mark = '\x1c';
constexpr char open_brace = '\x1e';
constexpr char close_brace = '\x1f';

enum class where { bare, single, dbl };

struct held {
    std::string value;
    where at = where::bare;
};

void set_row_values(admobj& obj, const std::vector<std::string>& row) {
    for (size_t k = 1; k <= row.size(); ++k)
        if (obj.ParmOK(static_cast<int>(k))) obj.parm(static_cast<int>(k)).value = row[k - 1];
}

// The template with each "<k>" that has a value replaced by a mark and the
// mark's number; the values held in order.
std::string hold_values(const std::string& t, const std::vector<std::string>& row,
                        const std::string* answer, const admobj& obj, std::vector<held>& out) {
    std::string s;
    where at = where::bare;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        // A quote of the other kind inside a quoted stretch changes nothing. A doubled quote
        // closes and reopens, which leaves the state as it was.
        if (c == '\'' && at != where::dbl) at = at == where::single ? where::bare : where::single;
        if (c == '"' && at != where::single) at = at == where::dbl ? where::bare : where::dbl;
        if (c == '<') {
            size_t j = i + 1;
            while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
            // At most four digits count, which keeps stoi in range; "<>" and "<Q1.x>" stay in the
            // text for adm_gen.
            if (j > i + 1 && j < t.size() && t[j] == '>' && j - i < 6) {
                const int k = std::stoi(t.substr(i + 1, j - i - 1));
                const std::string* v = nullptr;
                if (k == 0) v = answer;
                if (k >= 1 && static_cast<size_t>(k) <= row.size() && obj.ParmOK(k))
                    v = &row[static_cast<size_t>(k - 1)];
                if (v) {
                    out.push_back({*v, at});
                    s += mark + std::to_string(out.size() - 1) + mark;
                    i = j;
                    continue;
                }
            }
        }
        s += c;
    }
    return s;
}

// For the value O'Brien, '<1>' in the template ends as 'O''Brien', "<1>" as "O'Brien", and a bare
// <1> as what quote_literal makes of it. With raw set, the escaping is left out. Values go
// straight to out and are not scanned again, so a mark inside one is plain text.
std::string put_values(int dbnum, const std::string& t, const std::vector<held>& values, bool raw) {
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != mark) {
            out += t[i];
            continue;
        }
        const size_t e = t.find(mark, i + 1);
        if (e == std::string::npos) break;
        const held& h = values[static_cast<size_t>(std::stoi(t.substr(i + 1, e - i - 1)))];
        if (raw)
            out += h.value;
        else if (h.at == where::single)
            out += replace_all(h.value, "'", "''");
        else if (h.at == where::dbl)
            out += replace_all(h.value, "\"", "\"\"");
        else
            out += quote_literal(dbnum, h.value);
        i = e;
    }
    return out;
}

}  // namespace

mon_command mon_build_command(int dbnum, admobj& obj, const std::string& tmpl,
                              const std::vector<std::string>& row, const std::string* answer) {
    mon_command cmd;
    set_row_values(obj, row);
    // Decided on the template, so neither a value nor the expansion can turn a statement into a
    // DB2 command.
    cmd.db2 = tmpl.rfind("db2 ", 0) == 0;
    std::vector<held> values;
    std::string t = hold_values(tmpl, row, answer, obj, values);
    if (cmd.db2)
        for (const held& h : values)
            if (h.value.find_first_of(";\r\n") != std::string::npos) {
                cmd.error = "The value \"" + h.value +
                            "\" cannot be passed to a DB2 command: it holds \";\" or a line break";
                return cmd;
            }
    // Braces are hidden from adm_gen behind control characters. They come back before the values
    // go in, so that the swap cannot alter a value.
    for (char& c : t) {
        if (c == '{') c = open_brace;
        if (c == '}') c = close_brace;
    }
    t = adm_gen(user_naming_rules(), dbnum, t, &obj);
    for (char& c : t) {
        if (c == open_brace) c = '{';
        if (c == close_brace) c = '}';
    }
    cmd.text = put_values(dbnum, t, values, false);
    if (cmd.db2) cmd.text = cmd.text.substr(4);
    return cmd;
}

// The text is shown and not run, so the values go in raw. No answer exists yet, so "<0>" is not
// held.
std::string mon_build_prompt(int dbnum, admobj& obj, const std::string& tmpl,
                             const std::vector<std::string>& row) {
    set_row_values(obj, row);
    std::vector<held> values;
    const std::string t = hold_values(tmpl, row, nullptr, obj, values);
    return put_values(dbnum, adm_gen(user_naming_rules(), dbnum, t, &obj), values, true);
}

std::string mon_run_command(int dbnum, const mon_command& cmd, status_text* status) {
    if (!cmd.error.empty()) return cmd.error;
    if (cmd.db2) {
        const std::string output = run_db2_clp(
            dbnum, cmd.text,
            [status](const std::string& t) {
                if (status) status->set_text(t);
            },
            true, "", false);
        // Empty output counts as success; otherwise the output itself is the status text.
        return output.empty() ? mon_command_ok : output;
    }
    const adm_result r = adm_run_query(dbnum, cmd.text, {}, status);
    return r.ok ? mon_command_ok : r.error;
}

std::string mon_confirm_text(const std::string& caption, const std::string& parm1,
                             const mon_command& cmd) {
    // The prefix cut off by mon_build_command is put back for display.
    return "Do you really want to " + to_lower(caption) + " " + parm1 + "?\r\n\r\n" +
           (cmd.db2 ? "db2 " : "") + cmd.text;
}

}  // namespace vyx
