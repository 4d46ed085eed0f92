/*
 * Sets up a run script on connection 1 with the engine's hooks wired, then lets tests load script
 * text, run it and read the grid back as strings.
 */
#include "run_fixture.h"

#include "app/wiring.h"
#include "core/option_groups.h"
#include "exec/exec_hooks.h"
#include "script/services.h"

namespace vyx::test {

void run_test::SetUp() {
    exec_db::SetUp();
    // A skip in the base SetUp only returns from that function, so it is checked again here.
    if (IsSkipped()) return;
    install_engine_services();
    install_script_services();
    get_export_options();
    exec_hooks().getform = [this](bool, const std::string&, const std::string&,
                                  const std::string&) -> data_window* {
        // Held by pointer, so windows handed out earlier stay valid as the vector grows.
        windows.push_back(std::make_unique<test_window>());
        return windows.back().get();
    };
    s.dbnum = 1;
    setup_grid_log(s.sglog);
}

void run_test::TearDown() {
    // The windows outlive TearDown as members, so their statements go before the base tears down.
    for (auto& w : windows) w->statement_kept.reset();
    exec_db::TearDown();
}

void run_test::load(const std::string& text) {
    reset_for_load(s);
    load_script_text(s, text, 0, false, {});
    s.outcomes.assign(static_cast<std::size_t>(s.sglog.row_count()), ' ');
}

bool run_test::run_click() {
    return run_rows(s, view, &status_, {});
}

std::vector<std::string> run_test::column(std::int32_t col) const {
    std::vector<std::string> out;
    for (std::int32_t r = 1; r <= s.sglog.row_count(); ++r) out.emplace_back(s.sglog.cell(r, col));
    return out;
}

std::string run_test::cell(std::int32_t row, std::int32_t col) const {
    return std::string(s.sglog.cell(row, col));
}

}  // namespace vyx::test
