/*
 * Drives RecordHandoff<Numbered> the way a producer does. Each Next() lends a blank record that
 * the test fills, Finish() ends the list, and the sink given to the constructor receives the
 * records. The parameterized cases set the record count around multiples of kBatch and choose
 * which record number makes the sink throw. The test checks that exactly the records before that
 * number reached the sink, in order and with their filled text, and that the sink's exception came
 * out of the handoff unchanged. A separate test checks that the sink runs on a thread other than
 * the caller's.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "exchange/common/package/RecordHandoff.h"

namespace jvr {
namespace {

// The record the handoff lends. number starts at -1, so a lent record that still holds an earlier
// value is caught. The base is given the code name NUMBERED.
struct Numbered : package::TPersistentObject {
  Numbered() : TPersistentObject("NUMBERED") {}
  int number = -1;
  std::string text;
};

// The sink is lent the records on the handoff's thread in the order they were filled, each with
// what was filled into it; its first failure stops the list and reaches the caller.
struct HandoffCase {
  const char* what;
  int records;
  // With failAt = 4 in a list of 10, the sink throws on record 4, so records 0 to 3 are taken.
  int failAt;  // -1: the sink takes every record
};

class RecordHandoffTest : public ::testing::TestWithParam<HandoffCase> {};

TEST_P(RecordHandoffTest, TheSinkTakesTheRecordsInOrderAndItsFailureReachesTheCaller) {
  const HandoffCase& c = GetParam();
  std::vector<int> taken;
  const package::RecordSink sink = [&](const package::TPersistentObject& record) {
    // The handoff's element type is Numbered, so the base reference the sink receives can be cast
    // down.
    const auto& r = static_cast<const Numbered&>(record);
    // Throwing is how the sink stops the list; the test expects this exact message to reach the
    // catch below.
    if (r.number == c.failAt) throw std::runtime_error("sink failed at " + std::to_string(r.number));
    EXPECT_EQ(r.text, "record " + std::to_string(r.number));
    taken.push_back(r.number);
  };
  std::string failure;
  // Next and Finish are both inside the try, so the sink's failure is caught whichever of them
  // reports it.
  try {
    package::RecordHandoff<Numbered> handoff(sink);
    for (int i = 0; i < c.records; ++i) {
      Numbered& record = handoff.Next();
      // Each record must arrive blank, even past a batch boundary, or leftover numbers would show
      // here.
      EXPECT_EQ(record.number, -1) << "a record is handed out blank";
      record.number = i;
      record.text = "record " + std::to_string(i);
    }
    handoff.Finish();
  } catch (const std::runtime_error& e) {
    failure = e.what();
  }
  // Record numbers start at 0, so a sink failing at number n has taken exactly n records; for
  // FailsInTheLastRecord that is 3 * kBatch - 1.
  const int expected = c.failAt < 0 ? c.records : c.failAt;
  ASSERT_EQ(taken.size(), static_cast<std::size_t>(expected));
  for (int i = 0; i < expected; ++i) EXPECT_EQ(taken[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(failure, c.failAt < 0 ? "" : "sink failed at " + std::to_string(c.failAt));
}

// Converted to int so the case table can do signed arithmetic with it.
constexpr int kBatch = static_cast<int>(package::RecordHandoff<Numbered>::kBatch);

INSTANTIATE_TEST_SUITE_P(Cases, RecordHandoffTest,
                         ::testing::Values(HandoffCase{"NoRecords", 0, -1}, HandoffCase{"FewerThanABatch", 10, -1},
                                           HandoffCase{"ExactlyOneBatch", kBatch, -1},
                                           HandoffCase{"OneMoreThanABatch", kBatch + 1, -1},
                                           HandoffCase{"ManyBatches", 20 * kBatch + 7, -1},
                                           HandoffCase{"FailsInAShortList", 10, 4},
                                           HandoffCase{"FailsInTheFirstBatch", 20 * kBatch, 100},
                                           HandoffCase{"FailsInTheLastRecord", 3 * kBatch, 3 * kBatch - 1},
                                           HandoffCase{"FailsInALaterBatch", 20 * kBatch, 5 * kBatch + 3}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(RecordHandoff, LongListsAreWrittenOutOnAnotherThread) {
  std::vector<std::thread::id> threads;
  const package::RecordSink sink = [&](const package::TPersistentObject&) {
    threads.push_back(std::this_thread::get_id());
  };
  package::RecordHandoff<Numbered> handoff(sink);
  for (int i = 0; i < 3 * kBatch; ++i) handoff.Next().number = i;
  handoff.Finish();
  ASSERT_EQ(threads.size(), static_cast<std::size_t>(3 * kBatch));
  // Only the first record's thread is compared; the sink must already be off the caller's thread
  // for it.
  EXPECT_NE(threads.front(), std::this_thread::get_id());
}

}  // namespace
}  // namespace jvr
