/*
 * Posts batches of analytics records over HTTP to a collector and checks two things each time: the
 * counts in the reply, and what the collector really holds. Requests go out through the blocking
 * client to the fixture's `Url()`, while `Collected()` looks at the same collector directly,
 * without HTTP in between. Whole batches are refused with 400, whereas single bad records are
 * counted as rejected inside a 200 reply, and several tests turn on that difference. The last test
 * needs no server: it opens a database file twice to show that records persist.
 */
#include "services/devserver/Collector.h"

#include <gtest/gtest.h>

#include "services/net/HttpClient.h"
#include "tests/support/CollectorFixture.h"

namespace {

using services::HttpMethod;
using services::HttpRequest;
using services::PerformBlocking;

class CollectorTest : public testing_support::CollectorFixture {
protected:
    services::HttpResponse Post(const std::string& path, std::string body) {
        HttpRequest r;
        r.method = HttpMethod::Post;
        r.url = Url() + path;
        r.body = std::move(body);
        return PerformBlocking(r);
    }
    services::HttpResponse Get(const std::string& path) {
        HttpRequest r;
        r.url = Url() + path;
        return PerformBlocking(r);
    }
    // Builds a well-formed record with the five fields the tests vary. `dump()` throws on text
    // that is not valid UTF-8, so records that are meant to be malformed are written out by hand
    // in the tests.
    static std::string Record(const std::string& id, int seq, const std::string& service,
                              const std::string& name) {
        return nlohmann::json{
            {"id", id}, {"seq", seq}, {"session", "s"}, {"service", service}, {"name", name}}
            .dump();
    }
};

// The very same text is posted twice, as a sender does when it never saw the first reply. The
// second reply reports both records as duplicates, and the total and the count per name stay at 2.
TEST_F(CollectorTest, ARetriedBatchIsAcknowledgedButStoredOnce) {
    const std::string batch = "{\"records\":[" + Record("s-1", 1, "bytebrew", "level_started") +
                              "," + Record("s-2", 2, "bytebrew", "level_started") + "]}";
    auto first = Post("/analytics/batch", batch);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(nlohmann::json::parse(first.body),
              (nlohmann::json{{"accepted", 2}, {"stored", 2}, {"duplicates", 0}, {"rejected", 0}}));
    auto again = Post("/analytics/batch", batch);
    EXPECT_EQ(nlohmann::json::parse(again.body)["duplicates"], 2);
    EXPECT_EQ(Collected().Total(), 2);
    EXPECT_EQ(Collected().Counts("bytebrew").at("level_started"), 2);
}

// Of the six entries, "ok" and the one whose id holds a quote and SQL text are stored, the latter
// as plain data. The other four are a record without `seq`, an empty id, the bare number 7 and an
// id of 300 characters. `accepted` covers the rejected ones too: 2 stored + 4 rejected = 6.
TEST_F(CollectorTest, RecordsItCanNeverTakeAreAcknowledgedAsRejected) {
    // Rejected rather than refused, so one bad record cannot hold up a sender for ever.
    const std::string batch =
        "{\"records\":[" + Record("ok", 1, "gameanalytics", "a:b") +
        ",{\"id\":\"no-seq\",\"session\":\"s\",\"service\":\"x\",\"name\":\"n\"}," +
        Record("", 3, "x", "n") + ",7," + Record(std::string(300, 'i'), 4, "x", "n") +
        ",{\"id\":\"q'; DROP TABLE records; --\",\"seq\":5,\"session\":\"s\","
        "\"service\":\"x\",\"name\":\"n\"}]}";
    auto r = Post("/analytics/batch", batch);
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(nlohmann::json::parse(r.body),
              (nlohmann::json{{"accepted", 6}, {"stored", 2}, {"duplicates", 0}, {"rejected", 4}}));
    EXPECT_EQ(Collected().Total(), 2);

    // Here no list of records can be found at all, so nothing can be acknowledged one by one and
    // the status is 400.
    EXPECT_EQ(Post("/analytics/batch", "not json").status, 400);
    EXPECT_EQ(Post("/analytics/batch", "{\"records\": 3}").status, 400);
}

// The outbox deletes a batch only when every record of it is acknowledged and sends it again
// otherwise; a batch refused for one bad byte (400, as before) or one record nested too deep
// to print (which crashed the server) would come back for ever and hold up the rest.
TEST_F(CollectorTest, ARecordTheJsonLibraryWouldRefuseIsRejectedAloneAndTheRestKept) {
    // The brackets balance, so the end of this record can still be found although its value is
    // 100000 levels deep.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string batch =
        "{\"records\":[" + Record("s-1", 1, "bytebrew", "level_started") +
        ",{\"id\":\"s-2\",\"seq\":2,\"session\":\"s\",\"service\":\"bytebrew\",\"name\":"
        "\"bad\xff\"}," +
        "{\"id\":\"s-3\",\"seq\":3,\"session\":\"s\",\"service\":\"bytebrew\",\"name\":\"n\","
        "\"x\":" +
        deep + "}," +
        "{\"id\":\"s-4\",\"seq\":4,\"session\":\"s\",\"service\":\"x\",\"name\":tru}," +
        Record("s-5", 5, "bytebrew", "level_completed \xc3\xa9") + "]}";
    const auto r = Post("/analytics/batch", batch);
    ASSERT_EQ(r.status, 200) << r.body;
    // Stored are s-1 and s-5. Rejected are s-2 for the byte 0xff, which is never valid UTF-8, s-3
    // for its depth, and s-4 for the broken literal `tru`: 2 + 3 = 5 accepted.
    EXPECT_EQ(nlohmann::json::parse(r.body),
              (nlohmann::json{{"accepted", 5}, {"stored", 2}, {"duplicates", 0}, {"rejected", 3}}));
    const auto records = Collected().Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].id, "s-1");
    EXPECT_EQ(records[1].name, "level_completed \xc3\xa9");
    // A further request answered normally shows that the server survived the deep record.
    EXPECT_EQ(Get("/probe").status, 200);
}

// What is a batch at all is decided on the text's structure: only then can each record be
// judged alone.
TEST_F(CollectorTest, ABodyThatIsNoBatchIsRefusedWhole) {
    const std::string one = Record("a", 1, "b", "n");
    struct Case {
        std::string body;
        int accepted;  // -1: refused with 400
    };
    for (const Case& c : {
             Case{"not json", -1},
             Case{"{\"records\": 3}", -1},
             Case{"[" + one + "]", -1},
             Case{"{\"records\": [" + one + ",," + one + "]}", -1},
             Case{"{\"records\": [" + one + "} ]}", -1},
             Case{"{\"records\": [\"unterminated]}", -1},
             Case{"{\"records\": [" + one + "]} trailing", -1},
             Case{"{\"records\": [], \"records\": [" + one + "]}", -1},
             Case{"{\"other\": tru, \"records\": []}", -1},
             Case{"{\"other\": {\"x\": [1, \"]\"]}, \"records\": [" + one + "]}", 1},
             Case{"{\"rec\\u006frds\": [" + one + ", 7]}", 2},
             Case{" { \"records\" : [ ] } ", 0},
         }) {
        SCOPED_TRACE(c.body);
        const auto r = Post("/analytics/batch", c.body);
        if (c.accepted < 0) {
            EXPECT_EQ(r.status, 400) << r.body;
        } else {
            ASSERT_EQ(r.status, 200) << r.body;
            EXPECT_EQ(nlohmann::json::parse(r.body)["accepted"], c.accepted);
        }
    }
}

// The values are far beyond any integer type, one past the largest 32-bit int, negative, 600001,
// and a number given as a string. Each reply must name `value`, so that whoever sent it knows
// which field to correct.
TEST_F(CollectorTest, ControlRefusesValuesItCannotUse) {
    for (const char* body :
         {R"({"fault": "delay", "value": 1e20})", R"({"fault": "delay", "value": 2147483648})",
          R"({"fault": "delay", "value": -1})", R"({"fault": "delay", "value": 600001})",
          R"({"fault": "delay", "value": "300"})"}) {
        SCOPED_TRACE(body);
        const auto r = Post("/analytics/control", body);
        EXPECT_EQ(r.status, 400) << r.body;
        EXPECT_NE(r.body.find("value"), std::string::npos) << r.body;
    }
    // A refused control request must leave no fault switched on, so an ordinary batch still goes
    // through.
    EXPECT_EQ(Post("/analytics/batch", "{\"records\":[" + Record("1", 1, "b", "n") + "]}").status,
              200);
}

TEST_F(CollectorTest, CountsByServiceAndNameForAPersonWithCurl) {
    // The records are put in directly, so only the reading side goes over HTTP. The colon in
    // "level_started:level_1" belongs to the name and must not split it.
    ASSERT_TRUE(Collected().Store("{\"records\":[" + Record("1", 1, "bytebrew", "level_started") +
                                  "," + Record("2", 2, "bytebrew", "level_completed") + "," +
                                  Record("3", 3, "gameanalytics", "level_started:level_1") + "]}"));
    auto all = Get("/analytics/counts");
    ASSERT_EQ(all.status, 200);
    // Both sides are parsed before they are compared, so spacing and the order of members do not
    // matter.
    EXPECT_EQ(nlohmann::json::parse(all.body), nlohmann::json::parse(R"({"total": 3, "services": {
                  "bytebrew": {"level_completed": 1, "level_started": 1},
                  "gameanalytics": {"level_started:level_1": 1}}})"));
    // With a service given, `total` covers that service alone: 1 of the 3 records.
    auto one = Get("/analytics/counts?service=gameanalytics");
    EXPECT_EQ(nlohmann::json::parse(one.body)["total"], 1);
}

TEST_F(CollectorTest, ControlSwitchesFaults) {
    ASSERT_EQ(Post("/analytics/control", R"({"fault": "fail"})").status, 200);
    EXPECT_EQ(Post("/analytics/batch", "{\"records\":[" + Record("1", 1, "b", "n") + "]}").status,
              500);
    // A batch answered with 500 leaves nothing behind, so the same id "1" is new again in the next
    // step.
    EXPECT_EQ(Collected().Total(), 0);

    ASSERT_EQ(Post("/analytics/control", R"({"fault": "close"})").status, 200);
    auto cut = Post("/analytics/batch", "{\"records\":[" + Record("1", 1, "b", "n") + "]}");
    EXPECT_NE(cut.error, services::HttpError::None);
    EXPECT_EQ(Collected().Total(), 1);  // kept although the reply never arrived

    // The "close" fault is still on here, yet this request and the next are answered: control
    // requests must escape the faults, or none could be switched off.
    EXPECT_EQ(Post("/analytics/control", R"({"fault": "sideways"})").status, 400);
    ASSERT_EQ(Post("/analytics/control", R"({"fault": "none"})").status, 200);
    EXPECT_EQ(Post("/analytics/batch", "{\"records\":[]}").status, 200);
}

TEST(CollectorStoreTest, RecordsOutliveTheCollector) {
    // The process id in the name keeps test runs side by side from sharing a file, and the removal
    // clears one left by an earlier process with the same id.
    const auto path = std::filesystem::temp_directory_path() /
                      ("ragdoll-collector-" + std::to_string(::getpid()) + ".sqlite");
    std::filesystem::remove(path);
    {
        auto c = services::Collector::Open(path);
        ASSERT_TRUE(c) << c.error();
        ASSERT_TRUE(c.value()->Store(
            R"({"records":[{"id":"a","seq":1,"session":"s","service":"b","name":"n"}]})"));
    }
    auto c = services::Collector::Open(path);
    ASSERT_TRUE(c);
    EXPECT_EQ(c.value()->Total(), 1);
    EXPECT_EQ(c.value()->Records().front().id, "a");
    // The collector is released before its file is deleted, since some platforms do not delete a
    // file that is open.
    c.value().reset();
    std::filesystem::remove(path);
    // Opening must report failure when the directory does not exist.
    EXPECT_FALSE(services::Collector::Open("/nonexistent-dir/x/collector.sqlite"));
}

}  // namespace
