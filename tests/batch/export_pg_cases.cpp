// Export cases that need PostgreSQL: the server ends the connection in the
// middle of a large export.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "batch_fixture.h"
#include "support/odbc_raw.h"

namespace vyx::test {
namespace {

// A second connection, on its own thread, that ends the backend which
// sleeps in pg_sleep under the application name vyx_export_victim (the
// export below, in the middle of its rows).
class backend_killer {
  public:
    explicit backend_killer(const std::string& conn) : thread_([this, conn] { run(conn); }) {}
    ~backend_killer() { stop(); }
    // Waits for the thread; true when it ended a backend.
    bool stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return killed_;
    }

  private:
    void run(const std::string& conn) {
        const std::string sql =
            "select count(pg_terminate_backend(pid)) from pg_stat_activity where wait_event = "
            "'PgSleep' and application_name = 'vyx_export_victim'";
        try {
            raw_connection db(conn);
            while (!stop_ && !killed_) {
                killed_ = db.scalar(sql) == "1";
                if (!killed_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }

    std::atomic<bool> stop_{false}, killed_{false};
    std::thread thread_;
};

TEST_F(batch_db, a_connection_ended_mid_export_leaves_the_old_file) {
    // 200000 rows; at row 150000 the statement sleeps until it is ended.
    const std::string big =
        "select g, repeat('x', 40) as pad, case when g = 150000 then (select count(*) from "
        "pg_sleep(60)) end as w from generate_series(1, 200000) g";
    for (const char* type : {"csv", "excel"}) {
        SCOPED_TRACE(type);
        const std::string out = dir_.file(std::string(type) == "csv" ? "big.csv" : "big.xlsx");
        const std::string spec = "--vyx export,file=" + out + ",type=" + type;
        run_script(write_script(
            "old.sql", "--vyx connect,conn=" + conn_str + "\n" + spec + "\nselect 'old' as v;\n"));
        const std::string old_bytes = read_file_bytes(out);
        ASSERT_FALSE(old_bytes.empty());
        const std::string script =
            write_script("big.sql", "--vyx connect,conn=" + conn_str +
                                        ";ConnSettings=set application_name to "
                                        "'vyx_export_victim'\n" +
                                        spec + ",filemode=replace\n" + big + ";\n");
        backend_killer killer(conn_str);
        EXPECT_EQ(run_script(script, "", "noappend").exit_status, 8);
        ASSERT_TRUE(killer.stop());
        std::vector<std::string> lines = script_lines();
        std::string incomplete;
        for (const std::string& line : lines)
            if (line.rfind("Export incomplete: ", 0) == 0) incomplete = line;
        expect_log({incomplete}, {"Export incomplete: * rows written before the error; " + out +
                                  " was not changed"});
        EXPECT_NE(incomplete.find(": 140000 rows"), std::string::npos) << incomplete;
        EXPECT_EQ(read_file_bytes(out), old_bytes);
    }
}

}  // namespace
}  // namespace vyx::test
