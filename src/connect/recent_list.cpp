/*
 * Turns recent-connection entries into settings lines and back, and keeps the stored list free of
 * gaps and repeats. Reading parses each line into recent_conns, whose element 0 is unused so that
 * entry i matches key dbs + i; saving numbers the named entries afresh and can then delete the
 * leftover keys. Both directions depend on recent_count, which read_recent_list sets together with
 * the size of the vector. Passwords stay encrypted throughout, and only recent_conn_string
 * decrypts one.
 */
#include "connect/recent_list.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "connect/conn_string.h"
#include "connect/password_crypt.h"
#include "core/errors.h"
#include "core/settings.h"
#include "core/text_basics.h"

namespace vyx {
namespace {

constexpr int items_before_conn_str = 7;

std::string dbs_key(int n) {
    return "dbs" + std::to_string(n);
}

// Takes off one outer pair only, so quotes inside a connection string survive; a lone quote mark
// is left as it is.
std::string without_quotes(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// The nine items of a line. Items 1 to 7 never hold a ";", so they are cut
// at the first seven; the connection string (item 8, which may hold ";" and
// quotes of any kind) is what lies between them and the last item.
std::vector<std::string> recent_items(const std::string& text) {
    std::vector<std::string> items;
    size_t pos = 0;
    while (items.size() < items_before_conn_str) {
        size_t semi = text.find(';', pos);
        if (semi == std::string::npos) {
            items.push_back(text.substr(pos));
            // One past the end marks the text as used up, so the block for items 8 and 9 is
            // skipped. A line ending right after its seventh ";" leaves pos equal to the size and
            // still enters it.
            pos = text.size() + 1;
            break;
        }
        items.push_back(text.substr(pos, semi - pos));
        pos = semi + 1;
    }
    if (pos <= text.size()) {
        std::string rest = text.substr(pos);
        if (!rest.empty() && rest.back() == ';') rest.pop_back();
        // The last ";" is the divider because the connection string has its own: "DSN=x;UID=u";N
        // splits into the quoted string and N.
        size_t last = rest.rfind(';');
        if (last == std::string::npos) {
            items.push_back(rest);
        } else {
            items.push_back(rest.substr(0, last));
            items.push_back(rest.substr(last + 1));
        }
    }
    for (std::string& item : items) item = trim_blanks(item);
    // Pads a short line with empty items, so the caller can index 0 to 8 without checking.
    items.resize(9);
    return items;
}

}  // namespace

std::string recent_line(const recent_conn& e) {
    // A ";" left in the description would shift every item after it when the line is read back.
    const std::string options = replace_all(e.description, ";", " ");
    const std::string auto_flag = e.auto_connect ? "Y" : "N";
    if (!e.conn_str.empty()) {
        return e.name + ";;" + e.pwd + ";;;;" + options + ";\"" + e.conn_str + "\";" + auto_flag +
               ";";
    }
    return e.name + ";" + e.uid + ";" + e.pwd + ";" + e.database + ";" +
           std::to_string(e.prompt_mode) + ";" + e.connect_as + ";" + options + ";;" + auto_flag +
           ";";
}

std::string recent_line(int i) {
    if (i < 1 || i >= static_cast<int>(recent_conns.size())) return "";
    return recent_line(recent_conns[static_cast<size_t>(i)]);
}

recent_conn parse_recent_line(const std::string& text) {
    recent_conn e;
    if (text.empty()) return e;
    const std::vector<std::string> items = recent_items(text);
    e.name = items[0];
    e.uid = items[1];
    e.pwd = items[2];
    e.database = items[3];
    e.prompt_mode = is_numeric_text(items[4])
                        ? static_cast<std::int32_t>(std::lround(numeric_value(items[4])))
                        : 0;
    e.connect_as = items[5];
    e.description = without_quotes(items[6]);
    e.conn_str = without_quotes(items[7]);
    e.auto_connect = items[8] == "Y";
    return e;
}

void init_recent_rec(recent_conn& entry) {
    entry = recent_conn{};
}

void read_recent_list() {
    std::string n = Get_Setting(app_name, "Options", "NumRecent", "10");
    double v = is_numeric_text(n) ? numeric_value(n) : 0;
    // Text that is not a number counts as 0 and so becomes 1; 250 becomes 100.
    recent_count = static_cast<std::int16_t>(std::clamp(std::lround(v), 1L, 100L));
    recent_conns.assign(static_cast<size_t>(recent_count) + 1, recent_conn{});
    // A line that repeats an entry above it (settings written by hand) is
    // left out, and the lines after it move up: each connection once.
    const auto first = recent_conns.begin() + 1;
    // The end of the entries kept so far. It moves at most one place per line read, so it never
    // overtakes the vector; with A, A, B stored, entries 1 and 2 become A and B and entry 3 stays
    // free.
    auto end = first;
    for (int i = 1; i <= recent_count; ++i) {
        recent_conn e = parse_recent_line(Get_Setting(app_name, "Signon", dbs_key(i), ""));
        const bool repeated =
            !e.name.empty() && std::any_of(first, end, [&e](const recent_conn& above) {
                return !above.name.empty() && same_recent_conn(above, e);
            });
        if (!repeated) *end++ = std::move(e);
    }
}

void save_dbs_list(bool delete_rest) {
    int written = 0;
    try {
        for (int i = 1; i <= recent_count && i < static_cast<int>(recent_conns.size()); ++i) {
            const recent_conn& e = recent_conns[static_cast<size_t>(i)];
            if (e.name.empty()) continue;
            // The number goes up only for entries with a name: if just entries 1 and 3 are in use,
            // they become dbs1 and dbs2.
            Save_Setting(app_name, "Signon", dbs_key(++written), recent_line(e));
        }
    } catch (const std::exception& ex) {
        report_error("save_dbs_list", ex);
        // Leaves before the deletion, so a failed save does not also remove the old keys that were
        // not rewritten.
        return;
    }
    if (delete_rest) delete_recent_keys(written);
}

void delete_recent_keys(int count) {
    for (int n = count + 1; n <= recent_count; ++n) delete_setting(app_name, "Signon", dbs_key(n));
}

std::optional<std::string> recent_conn_string(const recent_conn& entry) {
    if (entry.pwd.empty()) return entry.conn_str;
    std::optional<std::string> pwd = decrypt_password(entry.pwd);
    // Kept apart from an empty string, so the caller can tell a failed decryption from an entry
    // that has nothing stored.
    if (!pwd) return std::nullopt;
    return append_attr(entry.conn_str, conn_attr("PWD", *pwd));
}

}  // namespace vyx
