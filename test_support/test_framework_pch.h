// The precompiled header of every test program: the test framework and the
// standard headers the tests use most. Parsing GoogleTest took about two seconds
// a test unit; compiled once here, the test units stop dominating the build.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
