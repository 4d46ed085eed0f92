#include "core/date_time.h"

#include <cstdio>
#include <ctime>

namespace vyx {
namespace {

std::tm local_tm(date_time t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    ::localtime_r(&tt, &tm);
    return tm;
}

}  // namespace

date_time zero_date() {
    using namespace std::chrono;
    return sys_days{year{1899} / December / 30};
}

date_time now() {
    return std::chrono::system_clock::now();
}

std::string format_date_time(date_time t) {
    std::tm tm = local_tm(t);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::string format_yyyymmdd(date_time t) {
    std::tm tm = local_tm(t);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
    return buf;
}

local_date to_local_date(date_time t) {
    std::tm tm = local_tm(t);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

}  // namespace vyx
