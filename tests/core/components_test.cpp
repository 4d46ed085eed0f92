/*
 * Runs RegisterComponent on two small libraries built for the tests, one that registers at once
 * and one that is slow, and reads the outcome from the messages the test host collects. The second
 * argument picks the entry: 0 registers, 1 unregisters. What a successful registration wrote is
 * read back with get_ocx_info. Messages add up within a test, so an unchanged count shows that a
 * call stayed silent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/components.h"
#include "helpers_fixture.h"

namespace vyx {
namespace {

using test::write_file_bytes;

class components : public test::helpers_test {};

TEST_F(components, register_and_unregister_through_the_entries) {
    const std::string lib = TEST_COMPONENT_OK;
    RegisterComponent(lib, 0, true);
    ASSERT_EQ(host_.messages().size(), 1u);
    EXPECT_EQ(host_.messages()[0], "Register of " + lib + " successful ");

    std::string server = "kept", clsid, desc, typelib = "kept", version;
    get_ocx_info("Test.Component", server, clsid, desc, typelib, version);
    EXPECT_EQ(desc, "Test component");
    EXPECT_EQ(clsid, "{0000-1111}");
    EXPECT_EQ(server, "/lib/test.so");
    EXPECT_EQ(typelib, "kept");  // no TypeLib key: left as it was
    EXPECT_EQ(version, "1.0");

    RegisterComponent(lib, 1, true);
    EXPECT_EQ(host_.messages().back(), "UnRegister of " + lib + " unsuccessful\r\n" +
                                           "Return code=0x80004005\r\nInsufficient authority");
    RegisterComponent(lib, 1, false);  // without messages: nothing shown
    EXPECT_EQ(host_.messages().size(), 2u);
}

TEST_F(components, files_that_are_no_component) {
    write_file_bytes(dir_.file("not_a_lib.so"), "text");
    RegisterComponent(dir_.file("not_a_lib.so"), 0, false);
    EXPECT_TRUE(host_.messages().empty());
    RegisterComponent(dir_.file("not_a_lib.so"), 0, true);
    EXPECT_EQ(host_.messages().back(), "File could not be loaded\r\n" + dir_.file("not_a_lib.so"));

    const std::string slow = TEST_COMPONENT_SLOW;
    // This library loads but exports no unregister entry, so there is nothing to call.
    RegisterComponent(slow, 1, false);  // shown even without messages
    EXPECT_EQ(host_.messages().back(), "Not A Valid ActiveX Component\r\n" + slow);
    // An empty name returns without a message, even with messages asked for.
    RegisterComponent("", 0, true);
    EXPECT_EQ(host_.messages().size(), 2u);

    // clsid and desc start as x to show that an unregistered name clears them, whereas a key
    // missing from a section that exists leaves its variable alone.
    std::string server, clsid = "x", desc = "x", typelib, version;
    get_ocx_info("Not.Registered", server, clsid, desc, typelib, version);
    EXPECT_EQ(clsid, "");
    EXPECT_EQ(desc, "");
    EXPECT_EQ(server, "");
}

TEST_F(components, a_registration_that_does_not_end_in_time_is_reported_as_failed) {
    const std::string slow = TEST_COMPONENT_SLOW;
    const auto start = std::chrono::steady_clock::now();
    RegisterComponent(slow, 0, true, std::chrono::milliseconds(50));
    // The entry sleeps for 300 ms, so a return within 250 ms shows that the call gave up at its 50
    // ms limit instead of waiting for the entry to end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(host_.messages().back(), "Register of " + slow + " failed 259");
    // The entry finishes on its own with its library still loaded.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

}  // namespace
}  // namespace vyx
