#pragma once
// The unit tests' stand-in connection: slot 1 signed on in name only, in
// profile group 1, with schemas and version 9.2; the admin state emptied
// before and after.
#include "../connect/connect_fixture.h"
#include "admin/admin_window_open.h"
#include "core/conn_table.h"

namespace vyx::test {

class admin_unit_test : public connect_test {
  protected:
    void SetUp() override {
        connect_test::SetUp();
        adm_reset_state();
        conns[1].conn_name = "c1";
        conns[1].profile_group = 1;
        conns[1].schema_term = "schema";
        conns[1].dbms_ver_num = 9.2;
    }
    void TearDown() override {
        adm_reset_state();
        conns[1] = conn_info{};
        connect_test::TearDown();
    }
};

}  // namespace vyx::test
