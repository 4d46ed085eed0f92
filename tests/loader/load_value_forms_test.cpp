// A timestamp's text with its zone, as PostgreSQL writes a timestamp with
// time zone, read as the same instant in UTC; any other text is left alone.
#include <gtest/gtest.h>

#include <string>

#include "core/date_time.h"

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

}  // namespace
}  // namespace vyx
