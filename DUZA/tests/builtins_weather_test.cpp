// The weather built-ins: SetWeather reaches the map view's weather and returns 0;
// GetMonth gives the local month (the table gives it one unused argument).
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "DUZA/tests/duza_test_support.h"
#include "map/drawers/weather.h"
#include "platform/clock.h"

namespace duza::test {
namespace {

TEST(WeatherBuiltins, SetWeatherCreatesTheWeatherAndGetMonthIsTheLocalMonth) {
  map::FreeWeather();
  const ProgramRun run = RunProgram("export r, m; starting begin r := SetWeather(7, 10, 0); m := GetMonth(0); end;");
  ASSERT_TRUE(run.compiled) << run.error;
  EXPECT_EQ(run.vars.at("r"), "0");
  EXPECT_NE(map::Weather(), nullptr);
  const time_t t = time(nullptr);
  tm local{};
  localtime_r(&t, &local);
  EXPECT_EQ(run.vars.at("m"), std::to_string(local.tm_mon + 1));
  map::FreeWeather();
}

TEST(WeatherBuiltins, LocalDateTimeCountsDaysFrom1899) {
  const time_t t = time(nullptr);
  tm local{};
  localtime_r(&t, &local);
  const double now = platform::LocalDateTime();
  // Whole days since 1970-01-01 local, plus the 25569 days from 1899-12-30.
  const double days = std::floor(now);
  EXPECT_GT(days, 25569.0 + 50 * 365);
  EXPECT_EQ(map::MonthOfDate(now), local.tm_mon + 1);
  EXPECT_NEAR((now - days) * 86400.0, local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec, 2.0);
}

}  // namespace
}  // namespace duza::test
