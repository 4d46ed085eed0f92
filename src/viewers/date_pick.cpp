/*
 * Works out what the Select Date window starts with and turns the picked parts back into text.
 * Both directions branch on the one-letter kind from kind_of. A timestamp's fraction travels apart
 * from the date and time as text: date_pick_open cuts it off at the last dot, and date_pick_format
 * appends it again.
 */
#include "viewers/date_pick.h"

#include <sql.h>
#include <sqltypes.h>

#include <cctype>
#include <cstdint>

#include "core/conn_table.h"
#include "core/date_time.h"
#include "core/text_basics.h"
#include "odbc/value_text.h"

namespace vyx {

namespace {

// "S" gives "s", while an empty or longer type such as "date" gives "", which matches no kind. The
// cast to unsigned char is needed because tolower is undefined for negative values.
std::string kind_of(const std::string& datatype) {
    return datatype.size() == 1
               ? std::string(
                     1, static_cast<char>(std::tolower(static_cast<unsigned char>(datatype[0]))))
               : "";
}

// The number the first ten characters of the box start with.
SQLUINTEGER frac_number(const std::string& frac) {
    // Ten digits can reach 9999999999, which overflows 32 bits, so the sum is kept in 64 and
    // capped at 4294967295. "12ab" gives 12 and an empty text 0.
    std::uint64_t n = 0;
    for (char c : frac.substr(0, 10)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<SQLUINTEGER>(n);
}

}  // namespace

date_pick_start date_pick_open(const std::string& datatype, const std::string& indate, int dbnum) {
    date_pick_start s;
    const std::string kind = kind_of(datatype);
    std::string in = indate;
    const bool have_conn = valid_dbnum(dbnum);
    if (kind == "s") {
        if (const std::size_t dot = in.rfind('.'); dot != std::string::npos) {
            s.frac = in.substr(dot + 1);
            in.resize(dot);
        }
        // With "-" as separator, 2024-01-31-10.20.30.123456 has lost its fraction by now, and the
        // dash at index 10 becomes a space before parsing.
        if (have_conn && conns[dbnum].datetime_sep == "-" && in.size() > 11) in[10] = ' ';
    }
    if (std::optional<date_parts> p = parse_date_text(in)) {
        s.value = *p;
        s.from_indate = true;
    } else {
        s.value = local_parts(now());
    }
    const std::string dbms = have_conn ? conns[dbnum].dbms_type : "";
    if (kind == "s") {
        s.date_on = s.time_on = true;
        // Without a valid connection dbms is empty, so the fraction is on.
        s.frac_on = dbms != "A" && dbms != "O";
    } else if (kind == "t") {
        s.time_on = true;
    } else if (kind == "d") {
        s.date_on = true;
    }
    s.date_enabled = s.date_on;
    s.time_enabled = s.time_on;
    s.frac_enabled = s.frac_on;
    return s;
}

// Only a timestamp reaches the last line, where the fraction may be added; a time or a date
// returns earlier and ignores it.
std::string date_pick_format(const std::string& datatype, int dbnum, const date_parts& picked,
                             bool time_on, bool frac_on, const std::string& frac,
                             const std::string& current) {
    const std::string kind = kind_of(datatype);
    const bool has_frac = frac_on && !frac.empty();
    std::string text;
    if (kind == "s") {
        SQL_TIMESTAMP_STRUCT ts{};
        ts.year = static_cast<SQLSMALLINT>(picked.year);
        ts.month = static_cast<SQLUSMALLINT>(picked.month);
        ts.day = static_cast<SQLUSMALLINT>(picked.day);
        // With the time off, the zeros from the initialiser stay and stand for midnight.
        if (time_on) {
            ts.hour = static_cast<SQLUSMALLINT>(picked.hour);
            ts.minute = static_cast<SQLUSMALLINT>(picked.minute);
            ts.second = static_cast<SQLUSMALLINT>(picked.second);
        }
        ts.fraction = has_frac ? frac_number(frac) : 0;
        text = format_timestamp_rec(ts, true, 0, 0, dbnum, has_frac);
    } else if (kind == "t") {
        SQL_TIME_STRUCT t{static_cast<SQLUSMALLINT>(picked.hour),
                          static_cast<SQLUSMALLINT>(picked.minute),
                          static_cast<SQLUSMALLINT>(picked.second)};
        return format_time_rec(t, true, dbnum);
    } else if (kind == "d") {
        SQL_DATE_STRUCT d{static_cast<SQLSMALLINT>(picked.year),
                          static_cast<SQLUSMALLINT>(picked.month),
                          static_cast<SQLUSMALLINT>(picked.day)};
        return format_date_rec(d, true, dbnum);
    } else {
        return current;
    }
    // The typed text is appended, not the parsed number, so leading zeros survive: "000120" stays
    // .000120, though frac_number makes it 120.
    return has_frac ? text + "." + frac : text;
}

}  // namespace vyx
