#pragma once
// Starts a program as a user or a scheduler starts it and waits for it.
#include <map>
#include <string>
#include <vector>

namespace vyx::test {

// Runs program with args, in this process's environment less the names in
// removed and with the values in env set; its exit status (-1 when it did
// not start or did not end normally).
int run_program(const std::string& program, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env,
                const std::vector<std::string>& removed = {});

}  // namespace vyx::test
