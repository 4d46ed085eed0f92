/*
 * Fills a connection's slot in conns with what the driver reports, then overrides parts of it by
 * DBMS type code. read_dbms_info needs hdbc and dbms_name in the slot; lookup_dbms_profile turns
 * dbms_name into a type code, which corrected_type_code can replace. set_dbms_conventions has to
 * run after read_dbms_info, because it overwrites some driver answers and tests driver_ver.
 * set_dbms_flags stores the code in dbms_type, which the built-in profile tests. Two tables of
 * code lists and lambdas hold the differences between DBMS types.
 */
#include "connect/dbms_info.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <initializer_list>

#include "connect/conn_text.h"
#include "connect/inifiles.h"
#include "connect/odbc_conn.h"
#include "core/conn_words.h"
#include "core/errors.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "core/utf8.h"

namespace vyx {
namespace {

constexpr std::uint16_t info_async_mode = 10021;

bool is_one_of(const std::string& code, std::initializer_list<const char*> codes) {
    for (const char* c : codes)
        if (code == c) return true;
    return false;
}

void quotes(conn_info& c, const std::string& open, const std::string& close) {
    c.quote_open = open;
    c.quote_close = close;
}

// The code list does not own its array. Rows are aggregates initialised in place, which keeps the
// arrays alive as long as the table; a constructor taking the list would leave codes dangling.
struct convention {
    std::initializer_list<const char*> codes;
    std::function<void(conn_info&)> apply;
};

// Only the first row that lists a code is applied, so a code belongs in one row of this table.
const convention conventions[] = {
    {{"D", "3", "4"},
     [](conn_info& c) {
         c.hex_prefix = "x'";
         c.hex_suffix = "'";
     }},
    {{"M"},
     [](conn_info& c) {
         c.ident_case = 3;
         c.owner_prefix = "dbo.";
         quotes(c, "[", "]");
     }},
    {{"S"},
     [](conn_info& c) {
         quotes(c, "\"", "\"");
         c.ident_case = 3;
     }},
    {{"O"}, [](conn_info& c) { c.rowid_name = "ROWID"; }},
    {{"E"},
     [](conn_info& c) {
         c.owner_prefix = "dbo.";
         c.ident_case = 3;
         quotes(c, "\"", "\"");
     }},
    {{"A"},
     [](conn_info& c) {
         c.ident_case = 3;
         c.date_delim = "#";
         quotes(c, "[", "]");
     }},
    {{"Y"},
     [](conn_info& c) {
         c.schema_term.clear();
         c.owner_prefix = "dbo.";
         c.txn_capable = 0;
         c.ident_case = 3;
     }},
    {{"P"},
     [](conn_info& c) {
         // A non-empty term makes load_system_odbc choose the lines for schemas, whatever the
         // driver answered; the "Y" row clears the term for the opposite effect.
         c.schema_term = "x";
         c.owner_prefix.clear();
         c.rowid_name = "oid";
     }},
    {{"I"},
     [](conn_info& c) {
         c.ident_case = 2;
         c.rowid_name = "ROWID";
         c.owner_prefix = "informix.";
         if (c.driver_ver.find("3.82") != std::string::npos) c.describe_param_ok = false;
     }},
    {{"Z"}, [](conn_info& c) { c.rowid_name = "SYSKEY"; }},
    {{"T"}, [](conn_info& c) { quotes(c, "\"", "\""); }},
    {{"L"}, [](conn_info& c) { c.date_delim = "#"; }},
    {{"B"}, [](conn_info& c) { c.rowid_name = "ROWID"; }},
};

// Searched separately with the same code, so "D" takes its hex form from the first table and
// "hh.nn.ss" from this one. The lambdas read date_format and the Informix formats when applied,
// not when the table is built.
const convention date_conventions[] = {
    {{"D", "3", "4"},
     [](conn_info& c) {
         c.datetime_sep = "-";
         c.time_fmt = "hh.nn.ss";
         c.ts_style = "A";
     }},
    {{"O"}, [](conn_info& c) { c.date_fmt = date_format; }},
    {{"I"},
     [](conn_info& c) {
         c.date_fmt = date_format_informix;
         c.time_fmt = time_format_informix;
     }},
    {{"H"}, [](conn_info& c) { c.ts_style = "A"; }},
};

void apply_first(const convention* begin, const convention* end, conn_info& c,
                 const std::string& code) {
    for (const convention* k = begin; k != end; ++k) {
        if (is_one_of(code, k->codes)) {
            k->apply(c);
            return;
        }
    }
}

}  // namespace

double version_number(const std::string& dbms_ver) {
    size_t dot = dbms_ver.find('.');
    if (dot == std::string::npos) return conn_text::number_at_start(dbms_ver);
    // For "10.02.0010" the text after the first dot reads as 2.001, the cast below cuts it to 2,
    // and "0.2" is added to 10, giving 10.2.
    double minor = conn_text::number_at_start(dbms_ver.substr(dot + 1));
    double major = conn_text::number_at_start(dbms_ver.substr(0, dot));
    // The minor part, written as a number, stands after the decimal point.
    std::string text = std::to_string(static_cast<long long>(minor));
    double fraction = conn_text::number_at_start("0." + text);
    return major < 0 ? major - fraction : major + fraction;
}

std::vector<std::string> reserved_word_list(const std::string& driver_keywords) {
    // unixODBC's SQL_ODBC_KEYWORDS lacks the comma between ROWS and SCHEMA.
    const std::string text = driver_keywords + "," + SQL_ODBC_KEYWORDS + ",ROWS,SCHEMA";
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string w = to_upper(trim_blanks(text.substr(start, end - start)));
        if (!w.empty()) words.push_back(std::move(w));
        start = end + 1;
    }
    // std::unique removes only adjacent repeats, so the sort must come first.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

std::string shown_version(const std::string& dbms_ver) {
    const auto digit = [&dbms_ver](std::size_t i) {
        return i < dbms_ver.size() && std::isdigit(static_cast<unsigned char>(dbms_ver[i]));
    };
    std::string out;
    for (std::size_t i = 0; i < dbms_ver.size(); ++i) {
        // Zeros are dropped only at the start of a run of digits and only while another digit
        // follows: "000019" gives "19", "00" keeps one "0", and the zeros in "100" stay.
        if (digit(i) && (i == 0 || !digit(i - 1)))
            while (dbms_ver[i] == '0' && digit(i + 1)) ++i;
        out += dbms_ver[i];
    }
    return out;
}

void read_dbms_info(int dbnum, std::string& driver) {
    conn_info& c = conns[dbnum];
    odbc_handle h = c.hdbc;
    c.dbms_ver = get_info_text(h, SQL_DBMS_VER);
    c.schema_term = get_info_text(h, SQL_OWNER_TERM);
    c.db_user =
        ifind(c.dbms_name, "MySQL") != std::string::npos ? "" : get_info_text(h, SQL_USER_NAME);
    c.driver_name = get_info_text(h, SQL_DRIVER_NAME);
    driver = c.driver_name;
    c.driver_ver = get_info_text(h, SQL_DRIVER_VER);
    if (c.schema_term.size() >= 2)
        c.schema_term[0] =
            static_cast<char>(std::toupper(static_cast<unsigned char>(c.schema_term[0])));
    std::string quote = get_info_text(h, SQL_IDENTIFIER_QUOTE_CHAR);
    // An ODBC driver answers a blank when it has no quoted identifiers; an empty answer is stored
    // the same way. Both sides are equal until a convention row sets a pair such as [ and ].
    c.quote_open = quote.empty() ? " " : quote.substr(0, 1);
    c.quote_close = c.quote_open;
    std::string long_len = get_info_text(h, SQL_NEED_LONG_DATA_LEN);
    c.need_long_len = !long_len.empty() && long_len[0] == 'Y';
    c.async_ok = get_info_u32(h, info_async_mode) == SQL_AM_STATEMENT;
    c.txn_isolation_opts = static_cast<std::int16_t>(get_info_u32(h, SQL_TXN_ISOLATION_OPTION));
    c.txn_capable = static_cast<std::int16_t>(get_info_u16(h, SQL_TXN_CAPABLE));
    c.getdata_ext = static_cast<std::int32_t>(get_info_u32(h, SQL_GETDATA_EXTENSIONS));
    c.getdata_any_col = (c.getdata_ext & SQL_GD_ANY_COLUMN) != 0;
    c.ident_case = static_cast<std::int16_t>(get_info_u16(h, SQL_IDENTIFIER_CASE));
    conn_reserved_words[static_cast<std::size_t>(dbnum)] =
        reserved_word_list(get_info_text(h, SQL_KEYWORDS));
    conn_max_name_len[static_cast<std::size_t>(dbnum)] = get_info_u16(h, SQL_MAX_TABLE_NAME_LEN);
    write_debug("SQL_IDENTIFIER_CASE is " + std::to_string(c.ident_case));
    c.dbms_ver_num = version_number(c.dbms_ver);
    write_debug("DBMS Name=" + c.dbms_name);
}

void lookup_dbms_profile(int dbnum, signon_work& work) {
    inifiles_match m = lookup_inifiles(conns[dbnum].dbms_name);
    work.type_code = m.type_code;
    work.profile = m.profile;
    work.admin = m.admin;
}

// The tests are not exclusive: a later match replaces an earlier one, and a name that matches none
// keeps the given code. "Access" with "?" becomes "A". "VE" has two characters, so codes must be
// compared as whole strings.
std::string corrected_type_code(const std::string& dbms_name, const std::string& type_code) {
    const std::string up = to_upper(dbms_name);
    std::string code = type_code;
    if (up.compare(0, 3, "ACC") == 0) code = "A";
    if (up.compare(0, 3, "SAP") == 0) code = "Z";
    if (up.compare(0, 5, "MAXDB") == 0) code = "Z";
    if (up.compare(0, 4, "TEXT") == 0) code = "T";
    if (up == "EXCEL") code = "L";
    if (dbms_name == "BTRIEVE") code = "W";
    if (up.compare(0, 4, "TERA") == 0) code = "R";
    if (ifind(dbms_name, "vertica") != std::string::npos) code = "VE";
    return code;
}

// The fields assigned here are reset before their table is applied, so they keep nothing from an
// earlier sign-on. Quotes, ident_case, schema_term and txn_capable are not reset: without a
// matching row they keep the answers read_dbms_info stored. Code "R", in neither table, ends with
// "0x" and "yyyy-mm-dd".
void set_dbms_conventions(conn_info& c, const std::string& type_code) {
    c.hex_prefix = "0x";
    c.hex_suffix.clear();
    c.owner_prefix.clear();
    c.date_delim = "'";
    c.rowid_name.clear();
    c.describe_param_ok = true;
    apply_first(std::begin(conventions), std::end(conventions), c, type_code);
    c.date_fmt = "yyyy-mm-dd";
    c.time_fmt = "hh:nn:ss";
    c.datetime_sep = " ";
    c.ts_style = "S";
    apply_first(std::begin(date_conventions), std::end(date_conventions), c, type_code);
}

void set_dbms_flags(conn_info& c, const std::string& type_code) {
    c.is_db2 = is_one_of(type_code, {"D", "3", "4", "X"});
    c.is_mssyb = is_one_of(type_code, {"M", "E"});
    c.dbms_type = type_code;
    c.syntax_warn = true;
}

// load_system_odbc chooses lines by the primary-key, statistics and table-privilege flags, so they
// must be set before it runs.
void read_driver_functions(int dbnum) {
    conn_info& c = conns[dbnum];
    c.has_primarykeys = has_function(c.hdbc, SQL_API_SQLPRIMARYKEYS);
    c.has_foreignkeys = has_function(c.hdbc, SQL_API_SQLFOREIGNKEYS);
    c.has_statistics = has_function(c.hdbc, SQL_API_SQLSTATISTICS);
    c.has_tableprivileges = has_function(c.hdbc, SQL_API_SQLTABLEPRIVILEGES);
}

}  // namespace vyx
