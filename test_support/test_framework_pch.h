// The precompiled header of every test program: the test framework. Parsing
// GoogleTest took about two seconds a test unit; compiled once here, that cost is
// paid once.
#pragma once

#include <gtest/gtest.h>
