#pragma once
// Folders and programs the test programs reach, each defined only in the programs that use it by a
// source the build generates (cmake/TestPaths.cmake), so that no object holds a path of the tree.
// Using one a program was not given fails at link time.

extern const char VKT_TEST_SOURCE_DIR[];  // the tests/ folder beside the code under test
extern const char VKT_SOURCE_TOP[];
extern const char VKT_BUILD_TOP[]; // the build folder
extern const char VKT_ARTIFACTS_DIR[];  // build/artifacts
extern const char VKT_ARTIFACTS_DIR[];      // build/artifacts, as the screenshot programs name it
extern const char VKT_TEST_PROGRAM[];   // the program vkt
extern const char VKT_BENCH_PROGRAM[];
extern const char VKT_TEST_BOXANSWERER[];
extern const char VKT_TEST_LATEPROBE[];   // the library that attaches the probe to a program started without it
extern const char VKT_INSTALL_DESKTOP[];
extern const char VKT_INSTALL_DESKTOP_SCRIPT[];
extern const char VKT_DESKTOP_ENTRY[];
extern const char VKT_TEMPLATES_FOLDER[];
extern const char VKT_SYSTEM_LIBRARY[];
extern const char VKT_STARTER_LIBRARIES[];
extern const char VKT_LIBRARY_FOLDER[];
extern const char VKT_MODEL_FOLDER[];
extern const char SIMRUN_PROGRAM[];
extern const char VKTLIBC_PROGRAM[];
extern const char HELIXSIM_MODULE[];
extern const char MODELLIBRARIES[];
extern const char TESTMODELS[];
extern const char FAULTYMODELS[];
extern const char COUNTER_LIBRARY[];
extern const char VKT_PARTSERVER[]; // build/bin/partserver
