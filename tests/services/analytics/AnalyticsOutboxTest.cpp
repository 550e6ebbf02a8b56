/*
 * Drives the analytics outbox against a test collector and checks that stored records reach it
 * once and in order, session by session. Tests on the first fixture log events while the outbox
 * sends by itself; those on PumpedOutboxTest send only as the test pumps the outbox and drains its
 * queue. Outages and faults are switched on and off at the collector, and opening a second outbox
 * on the same settings plays the next run of the program. Sessions and sequence numbers then tell
 * whether anything was lost, repeated or reordered.
 */
#include "services/analytics/AnalyticsOutbox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/AllocationCounter.h"
#include "engine/core/MainThreadQueue.h"
#include "tests/support/CollectorFixture.h"

namespace {

using services::AnalyticsOutbox;
using services::AnalyticsService;
using services::CollectorFault;
using services::OutboxSending;
using Json = nlohmann::ordered_json;

class AnalyticsOutboxTest : public testing_support::CollectorFixture {
protected:
    // Every record of every session, checked: each session's records are numbered 1..N without
    // a gap or a repeat and arrived in that order. Returns N per session.
    std::map<std::string, int64_t> CheckSessions() {
        std::map<std::string, int64_t> last;
        std::set<std::string> ids;
        for (const auto& r : Collected().Records()) {
            EXPECT_TRUE(ids.insert(r.id).second) << "twice: " << r.id;
            // A session not seen before starts at 0 in the map, so its first record must be 1.
            // `last` moves on even after a mismatch: with 1, 3, 4 only the 3 is reported.
            EXPECT_EQ(r.seq, last[r.session] + 1) << "session " << r.session << " out of order";
            last[r.session] = r.seq;
        }
        return last;
    }
};

TEST_F(AnalyticsOutboxTest, RecordHasIdSequenceSessionTimeAndTheEventInOrder) {
    auto s = Settings();
    // With sending off the records stay in the outbox, where PendingRecords can read them.
    s.send = false;
    auto box = OpenOutbox(s);
    ASSERT_TRUE(box);
    auto seq = box->Append(
        AnalyticsService::ByteBrew,
        {{"type", "custom_event"},
         {"name", "user_props"},
         {"params", Json::array({Json::array({"install_year", "2026"}),
                                 Json::array({"config", "b"}), Json::array({"level", "3"})})}});
    ASSERT_TRUE(seq);
    EXPECT_EQ(seq.value(), 1);
    // One sequence serves all services: the first Firebase record is number 2, after the ByteBrew
    // one.
    EXPECT_EQ(box->Append(AnalyticsService::Firebase, {{"type", "event"}, {"name", "x"}}).value(),
              2);

    const auto rows = box->PendingRecords();
    ASSERT_EQ(rows.size(), 2u);
    const Json first = Json::parse(rows[0]);
    EXPECT_EQ(first["id"], box->Session() + "-1");
    EXPECT_EQ(first["seq"], 1);
    EXPECT_EQ(first["session"], box->Session());
    EXPECT_TRUE(std::regex_match(first["time"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
    // The bound is in milliseconds and lies in September 2020. A time given in seconds would be a
    // thousand times smaller and fail here.
    EXPECT_GT(first["time_ms"].get<int64_t>(), 1'600'000'000'000);
    EXPECT_EQ(first["service"], "bytebrew");
    EXPECT_EQ(first["name"], "user_props");
    // Compared as text, so the order of the pairs counts as well as their values.
    EXPECT_EQ(first["params"].dump(), R"([["install_year","2026"],["config","b"],["level","3"]])");
    EXPECT_EQ(Json::parse(rows[1])["service"], "firebase");
    EXPECT_NE(Json::parse(rows[1])["id"], first["id"]);
}

TEST_F(AnalyticsOutboxTest, AnUnusableFolderIsReportedWithItsPath) {
    auto s = Settings();
    // A plain file stands where a parent folder is needed, so the folder below it cannot be
    // created, whatever rights the test runs with.
    std::ofstream(Dir() / "a-file") << "x";
    s.directory = Dir() / "a-file" / "outbox";
    auto opened = AnalyticsOutbox::Open(s);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find("a-file"), std::string::npos) << opened.error();
}

TEST_F(AnalyticsOutboxTest, WaitingRecordsSurviveAReopenAndTheNextRunIsANewSession) {
    auto s = Settings();
    s.send = false;
    std::string firstSession;
    {
        // The inner scope closes this outbox before the next one opens the same folder.
        auto box = OpenOutbox(s);
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Numbered(i)));
        firstSession = box->Session();
    }
    auto box = OpenOutbox(s);
    EXPECT_EQ(box->Pending(), 10);
    EXPECT_NE(box->Session(), firstSession);
    ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Numbered(10)));
    const auto rows = box->PendingRecords();
    // Pending rows come oldest first. Old records keep the session they were logged under, while
    // the new session counts from 1 again.
    EXPECT_EQ(Json::parse(rows.front())["session"], firstSession);
    EXPECT_EQ(Json::parse(rows.back())["id"], box->Session() + "-1");
}

TEST_F(AnalyticsOutboxTest, FullOutboxDropsTheOldestCountsThemAndKeepsLogging) {
    StopServer();  // unreachable collector
    auto s = Settings();
    s.maxRecords = 100;
    std::vector<std::string> warnings;
    // The capture writes into `warnings`, so it stays until the outbox has closed and is removed
    // before the list is read.
    const int capture = engine::Log::AddCapture([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
    });
    {
        auto box = OpenOutbox(s);
        for (int i = 0; i < 250; ++i)
            ASSERT_TRUE(box->Append(AnalyticsService::GameAnalytics, Numbered(i)));
        // Of 250 records numbered 0 to 249 the limit keeps the newest 100, so 150 are dropped and
        // the oldest one left is number 150.
        EXPECT_EQ(box->Pending(), 100);
        EXPECT_EQ(box->Dropped(), 150);
        const auto rows = box->PendingRecords();
        EXPECT_EQ(Json::parse(rows.front())["params"][0][1], "150");
        EXPECT_EQ(Json::parse(rows.back())["params"][0][1], "249");
        // No time is given to a last flush, since the collector is down and closing would only
        // wait for it.
        box->shutdownFlush = std::chrono::milliseconds(0);
    }
    engine::Log::RemoveCapture(capture);
    ASSERT_FALSE(warnings.empty());
    // The first warning speaks of 1 record because dropping starts with the 101st append, one
    // record over the limit, and not in one sweep at the end.
    EXPECT_NE(warnings.front().find("dropped the 1 oldest"), std::string::npos) << warnings.front();

    auto again = OpenOutbox(s);
    // The count of dropped records is stored too: a reopened outbox still knows about the 150.
    EXPECT_EQ(again->Dropped(), 150);
    EXPECT_EQ(again->Pending(), 100);
    again->shutdownFlush = std::chrono::milliseconds(0);
}

TEST_F(AnalyticsOutboxTest, WithoutACollectorEachServiceGetsAJsonLinesFile) {
    auto s = Settings();
    s.collectorUrl.clear();
    auto box = OpenOutbox(s);
    ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Numbered(1)));
    ASSERT_TRUE(
        box->Append(AnalyticsService::GameAnalytics, {{"type", "design_event"}, {"name", "a:b"}}));
    ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Numbered(2)));
    EXPECT_FALSE(box->Flush(std::chrono::milliseconds(10)));  // nowhere to send; the records wait

    // Reads one service's file back, parsing each line by itself. A line that is not complete JSON
    // makes the parser throw, which fails the test.
    const auto lines = [&](const char* service) {
        std::vector<Json> out;
        std::ifstream in(s.directory / "analytics" / (std::string(service) + ".jsonl"));
        for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
        return out;
    };
    const auto bytebrew = lines("bytebrew");
    ASSERT_EQ(bytebrew.size(), 2u);
    EXPECT_EQ(bytebrew[0]["seq"], 1);
    EXPECT_EQ(bytebrew[1]["params"][0][1], "2");
    const auto ga = lines("gameanalytics");
    ASSERT_EQ(ga.size(), 1u);
    EXPECT_EQ(ga[0]["name"], "a:b");
    // Writing the files does not use the records up; all three still wait for a collector.
    EXPECT_EQ(box->Pending(), 3);
}

TEST_F(AnalyticsOutboxTest, EveryRecordArrivesOnceInOrderThroughOutagesErrorsAndCutConnections) {
    auto box = OpenOutbox(Settings());
    int n = 0;
    // `n` runs on across calls, so the numbering never restarts and `n` ends as the total logged:
    // 30 + 120 + 40 + 60 + 10 = 260. A failed ASSERT leaves only this lambda, not the test.
    const auto log = [&](int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Numbered(n++)));
    };
    // Waits up to about 2 s (400 sleeps of 5 ms) for two more failed attempts. The second shows
    // that the outbox tried again after a failure.
    const auto failuresGrow = [&] {
        const int64_t before = box->Stats().failedAttempts;
        for (int i = 0; i < 400 && box->Stats().failedAttempts < before + 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return box->Stats().failedAttempts >= before + 2;
    };

    // A known starting point: these 30 are delivered before the trouble starts, which the exact
    // 120 pending and the "more than 30" below rely on.
    log(30);
    ASSERT_TRUE(box->Flush(std::chrono::seconds(5)));

    StopServer();  // offline
    log(120);
    EXPECT_TRUE(failuresGrow());
    EXPECT_EQ(box->Pending(), 120);
    StartServer();

    Collected().SetFault(CollectorFault::Fail);
    log(40);
    EXPECT_TRUE(failuresGrow());

    // Stored, but the reply is cut: sent again, and counted once.
    Collected().SetFault(CollectorFault::Close);
    log(60);
    EXPECT_TRUE(failuresGrow());
    // The collector already holds more than the first 30 although the outbox saw only failures, so
    // the coming resend does contain records it has stored.
    EXPECT_GT(Collected().Total(), 30);

    Collected().SetFault(CollectorFault::None);
    log(10);
    ASSERT_TRUE(box->Flush(std::chrono::seconds(10)));
    EXPECT_EQ(box->Pending(), 0);
    const auto sessions = CheckSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions.at(box->Session()), n);
    // Total equal to `n` shows that batches sent again after a cut reply added nothing.
    EXPECT_EQ(Collected().Total(), n);
}

// A child process logs numbered events and reports each sequence number once Append returns;
// it is killed at a random moment. The next child (a new session) sends what the last one
// left, and at the end a final outbox flushes the rest.
TEST_F(AnalyticsOutboxTest, NothingLoggedIsLostWhenTheProcessIsKilled) {
    // The seed differs on each run and is put in the trace, so the lifetimes of a failing run can
    // be drawn again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> lifetime(5, 60);
    const auto settings = Settings();
    std::map<std::string, int64_t> reported;  // session -> last sequence number it reported

    for (int run = 0; run < 50; ++run) {
        // The child writes its 32-character session, then one 8-byte number per record. What it
        // has written stays readable in the pipe after it is killed.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            // Opened after the fork, because a fork copies only the calling thread. The child
            // leaves through _exit with a code of its own for each failure, so it never returns
            // into the test framework it was copied from.
            auto opened = AnalyticsOutbox::Open(settings);
            if (!opened) ::_exit(3);
            auto& box = *opened.value();
            const std::string session = box.Session();
            if (::write(fds[1], session.data(), session.size()) !=
                static_cast<ssize_t>(session.size()))
                ::_exit(4);
            for (int i = 0;; ++i) {
                auto seq = box.Append(AnalyticsService::ByteBrew, Numbered(i));
                if (!seq) ::_exit(5);
                const int64_t value = seq.value();
                if (::write(fds[1], &value, sizeof value) != sizeof value) ::_exit(6);
                ::usleep(150);
            }
        }
        ::close(fds[1]);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        std::string bytes;
        // Reads whatever is there and stops when the non-blocking read finds nothing. It is called
        // all through the child's life, since a full pipe would block the child's writes and stop
        // its logging.
        const auto drain = [&] {
            char buf[4096];
            for (ssize_t got; (got = ::read(fds[0], buf, sizeof buf)) > 0;)
                bytes.append(buf, static_cast<size_t>(got));
        };
        // The lifetime counts from the child's first record, so a slow start (a loaded machine,
        // a sanitizer build) does not leave it killed before it logged anything.
        const auto opening = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits for 40 bytes, the session and one sequence number, but no longer than 10 s.
        while (bytes.size() < 32 + sizeof(int64_t) && std::chrono::steady_clock::now() < opening) {
            drain();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(lifetime(rng));
        while (std::chrono::steady_clock::now() < until) {
            drain();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // True only if the signal ended the child. A child that gave up by itself, say with code 5
        // for a refused Append, fails here with its status.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself, status " << status;
        // The child is gone by now, so this last read collects everything it managed to report.
        drain();
        ::close(fds[0]);
        if (bytes.size() < 32) continue;  // killed before its outbox was open
        const std::string session = bytes.substr(0, 32);
        int64_t last = 0;
        // Keeps the last whole number; leftover bytes too few for one are ignored. Copying the
        // bytes out avoids reading an int64_t from an address that may not be aligned for it.
        for (size_t at = 32; at + sizeof(int64_t) <= bytes.size(); at += sizeof(int64_t))
            std::memcpy(&last, bytes.data() + at, sizeof last);
        reported[session] = last;
    }

    // This outbox has a session of its own but logs nothing, so it adds no records to the
    // comparison.
    auto box = OpenOutbox(settings);
    ASSERT_TRUE(box->Flush(std::chrono::seconds(20)));
    const auto collected = CheckSessions();
    int64_t total = 0;
    int64_t held = 0;
    for (const auto& [session, n] : collected) held += n;
    for (const auto& [session, last] : reported) {
        total += last;
        const auto it = collected.find(session);
        // A session the collector never saw counts as 0, which passes only if the child reported
        // no record.
        const int64_t kept = it == collected.end() ? 0 : it->second;
        // Everything reported, perhaps one more whose report the kill cut off.
        EXPECT_GE(kept, last) << "session " << session << " lost records";
        // One extra is the most there can be: the child reports each number before it appends the
        // next record.
        EXPECT_LE(kept, last + 1) << "session " << session;
    }
    std::printf(
        "50 kills: %zu sessions reported %lld records; the collector holds %lld (%d batches)\n",
        reported.size(), static_cast<long long>(total), static_cast<long long>(held),
        Collected().Batches());
    // Without this the test could pass on nearly empty sessions; 500 over 50 runs means more than
    // ten records a run on average.
    EXPECT_GT(total, 500) << "the children logged too little to show anything";
}

// The outbox without a thread of its own: the test is the main loop, pumping and draining the
// queue its HTTP answers come back on, as a browser frame does.
class PumpedOutboxTest : public AnalyticsOutboxTest {
protected:
    services::OutboxSettings PumpSettings() const {
        auto s = Settings();
        s.sending = OutboxSending::Pump;
        // The outbox gets the very queue that Frame drains; on another one its answers would never
        // be handled.
        s.mainQueue = queue_;
        return s;
    }
    // Frames until `done` holds or `timeout` passes; true when it held.
    template <typename Done>
    bool PumpUntil(AnalyticsOutbox& box, Done done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        // The condition is checked before the clock, so one that already holds returns true
        // without running a frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frame(box);
        }
        return true;
    }
    // Runs frames for the whole period whatever happens. The tests use it to show that something
    // does not take place meanwhile.
    void PumpFor(AnalyticsOutbox& box, std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) Frame(box);
    }
    // Pump may start a post, and Drain runs the answers that have come back, often to a post from
    // an earlier frame. The short sleep gives the exchange time to move on.
    void Frame(AnalyticsOutbox& box) {
        box.Pump();
        queue_->Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Held by the fixture, so the queue outlives the outboxes local to each test and can still
    // take an answer that comes after one has closed.
    std::shared_ptr<engine::MainThreadQueue> queue_ = std::make_shared<engine::MainThreadQueue>();
};

TEST_F(PumpedOutboxTest, OpeningWithoutTheMainQueueIsRefused) {
    auto s = PumpSettings();
    // Only the queue is missing; sending by pump is still asked for. Open itself must refuse this,
    // before a record could be logged and never sent.
    s.mainQueue.reset();
    auto opened = AnalyticsOutbox::Open(s);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find("queue"), std::string::npos) << opened.error();
}

TEST_F(PumpedOutboxTest, AcknowledgedBatchesAreDeletedOneAtATimeInOrder) {
    auto box = OpenOutbox(PumpSettings());
    for (int i = 0; i < 120; ++i) ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Numbered(i)));
    ASSERT_TRUE(PumpUntil(*box, [&] { return box->Pending() == 0; }));
    EXPECT_EQ(box->Stats().batches, 3);  // 50 + 50 + 20
    EXPECT_EQ(box->Stats().sentRecords, 120);
    // The collector counted as many batches as the outbox, so none was posted twice.
    EXPECT_EQ(Collected().Batches(), 3);
    EXPECT_EQ(CheckSessions().at(box->Session()), 120);
    EXPECT_FALSE(box->Posting());
}

TEST_F(PumpedOutboxTest, AFewRecordsWaitForTheBatchDelayAFullBatchOrAFlushDoesNot) {
    auto s = PumpSettings();
    s.batchDelay = std::chrono::milliseconds(1000);
    {
        auto box = OpenOutbox(s);
        Frame(*box);  // the loop runs and finds nothing from before
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Numbered(i)));
        {
            // A frame whose records are not due yet costs no allocation.
            engine::AllocationScope scope;
            // Only Pump is measured, without the queue or the sleep of Frame. The 100 calls have
            // to end within the 1000 ms delay, as a due batch would be posted.
            for (int i = 0; i < 100; ++i) box->Pump();
            EXPECT_EQ(scope.Count(), 0u);
        }
        PumpFor(*box, std::chrono::milliseconds(150));
        EXPECT_EQ(Collected().Batches(), 0) << "sent before the batch delay";
        ASSERT_TRUE(PumpUntil(*box, [&] { return box->Pending() == 0; }));
        EXPECT_EQ(Collected().Total(), 3);
    }
    // An hour's delay cannot run out during the test, so whatever is sent from here on is due to a
    // full batch or a flush.
    s.batchDelay = std::chrono::hours(1);
    auto box = OpenOutbox(s);
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Numbered(i)));
    ASSERT_TRUE(PumpUntil(*box, [&] { return box->Pending() == 0; })) << "a full batch waited";
    ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Numbered(50)));
    // The 51st record starts a new batch of one, which must still be waiting after 50 ms of
    // frames.
    PumpFor(*box, std::chrono::milliseconds(50));
    EXPECT_EQ(box->Pending(), 1);
    // The answers arrive only through the loop this test runs, so waiting inside the call could
    // not succeed. It returns false, and the frames that follow do the sending.
    EXPECT_FALSE(box->Flush(std::chrono::seconds(5)));  // asks, does not wait
    ASSERT_TRUE(PumpUntil(*box, [&] { return box->Pending() == 0; })) << "the flush was ignored";
    // 3 from the first outbox, then the full batch of 50 and the flushed one.
    EXPECT_EQ(Collected().Total(), 54);
}

TEST_F(PumpedOutboxTest, FailedPostsKeepEveryRecordAndBackOffUntilTheCollectorTakesThem) {
    auto s = PumpSettings();
    // With the first and the longest delay equal, the back-off does not grow from one failure to
    // the next.
    s.firstRetry = std::chrono::milliseconds(800);
    s.maxRetry = std::chrono::milliseconds(800);
    auto box = OpenOutbox(s);
    const auto failures = [&] { return box->Stats().failedAttempts; };
    int n = 0;
    const auto log = [&](int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Numbered(n++)));
    };

    StopServer();  // refused at once: without a back-off the pump would try every frame
    log(30);
    // Checked after each frame, so the count is caught at exactly 1; the back-off keeps a second
    // failure from following at once.
    ASSERT_TRUE(PumpUntil(*box, [&] { return failures() == 1; }));
    PumpFor(*box, std::chrono::milliseconds(150));  // well under the shortest back-off, 400 ms
    EXPECT_EQ(failures(), 1);
    EXPECT_EQ(box->Pending(), 30);
    StartServer();

    struct Case {
        CollectorFault fault;
        const char* what;
    };
    // Both faults look like a failed post to the outbox, which must keep the records either way.
    // They differ in whether the collector has stored the batch.
    for (const Case& c : {Case{CollectorFault::Fail, "an error status"},
                          Case{CollectorFault::Close, "stored, but the reply cut"}}) {
        SCOPED_TRACE(c.what);
        Collected().SetFault(c.fault);
        log(20);
        const int64_t before = failures();
        ASSERT_TRUE(PumpUntil(*box, [&] { return failures() >= before + 2; }));
        // Nothing has been acknowledged yet, so every record logged so far still waits: 50 after
        // the first fault, 70 after the second.
        EXPECT_EQ(box->Pending(), n);
    }
    EXPECT_GT(Collected().Total(), 0);  // the cut replies were stored

    Collected().SetFault(CollectorFault::None);
    ASSERT_TRUE(PumpUntil(*box, [&] { return box->Pending() == 0; }));
    EXPECT_EQ(CheckSessions().at(box->Session()), n);
    // Still 70, although the batch whose reply was cut has been sent more than once.
    EXPECT_EQ(Collected().Total(), n);
}

// A page closed while a batch is on its way: the records stay, the next run sends them, and
// the collector keeps each once.
TEST_F(PumpedOutboxTest, ARecordInFlightWhenTheOutboxClosesIsSentByTheNextRun) {
    const auto s = PumpSettings();
    std::string firstSession;
    {
        auto box = OpenOutbox(s);
        firstSession = box->Session();
        // The reply is held back for 300 ms, long enough for the outbox to close between sending
        // the batch and hearing about it.
        Collected().SetFault(CollectorFault::Delay, 300);
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Numbered(i)));
        ASSERT_TRUE(PumpUntil(*box, [&] { return box->Posting(); }));
    }
    queue_->Drain();  // a late answer for the closed outbox is dropped
    Collected().SetFault(CollectorFault::None);
    auto box = OpenOutbox(s);
    // Records are deleted on the answer, not on sending, so all 20 are still there for the next
    // run.
    EXPECT_EQ(box->Pending(), 20);
    ASSERT_TRUE(PumpUntil(*box, [&] { return box->Pending() == 0; }));
    // The second outbox delivers them under the session that logged them, numbered 1 to 20 as
    // before.
    EXPECT_EQ(CheckSessions().at(firstSession), 20);
    EXPECT_EQ(Collected().Total(), 20);
}

}  // namespace
