// A timestamp's text with its zone, as PostgreSQL writes a timestamp with
// time zone, read as the same instant in UTC; any other text is left alone.
// Into MariaDB, whose session keeps its own zone, such a text goes as the
// session's wall-clock time of its instant.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/date_time.h"
#include "loader/load_value_forms.h"

namespace vyx {
namespace {

struct zoned_case {
    const char* text;
    const char* utc;  // nullptr: not a timestamp with its zone
};

TEST(utc_of_zoned, reads_the_instant_of_each_zone_form) {
    const zoned_case cases[] = {
        {"2024-03-01 17:00:00+09", "2024-03-01 08:00:00"},
        {"1999-12-31 23:59:59.5-03:30", "2000-01-01 03:29:59.5"},
        {"2024-03-01 00:30:00+05:45", "2024-02-29 18:45:00"},
        {"1900-01-01 00:00:00+00:19:32", "1899-12-31 23:40:28"},
        {"2024-07-01 00:00:00+00", "2024-07-01 00:00:00"},
        {"0001-01-01 00:00:00+01", nullptr},
        {"9999-12-31 23:00:00-02", nullptr},
        {"2024-03-01 17:00:00", nullptr},
        {"2024-02-30 17:00:00+09", nullptr},
        {"0044-03-15 12:00:00+00 BC", nullptr},
        {"infinity", nullptr},
        {"2024-03-01 17:00:00+9", nullptr},
        {"2024-03-01 17:00:00.+09", nullptr},
    };
    for (const zoned_case& c : cases) {
        std::string utc = "untouched";
        EXPECT_EQ(utc_of_zoned(c.text, utc), c.utc != nullptr) << c.text;
        EXPECT_EQ(utc, c.utc ? c.utc : "untouched") << c.text;
    }
}

struct session_case {
    const char* text;
    const char* sent;  // nullptr: the row is refused
};

TEST(fit_value, a_timestamp_with_its_zone_goes_into_mariadb_as_the_sessions_wall_clock_time) {
    // A session five hours and a half east of UTC, whose server cannot show
    // the instants of 1970.
    const std::function<bool(const std::string&, std::string&)> clock = [](const std::string& utc,
                                                                           std::string& wall) {
        return utc.rfind("1970", 0) != 0 && utc_of_zoned(utc + "-05:30", wall);
    };
    const std::string mariadb = "Y";
    load_engine::value_target t;
    t.form = load_engine::target_form::timestamp;
    t.dbms = &mariadb;
    t.session_clock = &clock;
    const session_case cases[] = {
        {"2024-02-29 11:45:56.125+00:00", "2024-02-29 17:15:56.125"},
        {"2024-02-29 07:45:56-04", "2024-02-29 17:15:56"},
        {"2038-01-19 03:14:07.999+00", "2038-01-19 08:44:07.999"},
        // No zone: the session's own time already.
        {"2024-02-29 11:45:56", "2024-02-29 11:45:56"},
        {"0000-00-00 00:00:00", "0000-00-00 00:00:00"},
        {"1970-01-01 00:00:01+00", nullptr},
    };
    for (const session_case& c : cases) {
        parm_value v;
        v.text = c.text;
        const std::string why = load_engine::fit_value(v, t);
        if (c.sent) {
            EXPECT_EQ(why, "") << c.text;
            EXPECT_EQ(v.text, c.sent) << c.text;
        } else {
            EXPECT_NE(why.find(c.text), std::string::npos) << why;
        }
    }
}

}  // namespace
}  // namespace vyx
