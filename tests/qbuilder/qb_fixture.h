#pragma once
// A fixture for the query builder engine: connection 1 signed on to an
// SQLite file holding a small schema (dept, emp with a foreign key to dept,
// proj with a foreign key to emp), a query model on it with the options of
// a "gui" string, and the parse-generate helpers the table tests use.
#include <memory>
#include <string>

#include "../catalog/catalog_fixture.h"
#include "qbuilder/qb_model.h"

namespace vyx::test {

class qb_test : public catalog_test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A new model on connection dbnum with the options of gui (the
    // defaults for "").
    query_model& fresh(const std::string& gui = "", int dbnum = 1);
    // Parses sql into a fresh model (options of gui) and generates it.
    std::string regen(const std::string& sql, const std::string& gui = "", int dbnum = 1);
    // Generates the current model.
    std::string gen() const;

    std::unique_ptr<query_model> model;
};

}  // namespace vyx::test
