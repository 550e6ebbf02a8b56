// The outbox's share of the disk: its database and log within their byte cap whatever the
// sender does, nothing grown while the disk is nearly full, an old oversized file cut back, and
// the JSON-lines files started afresh. Records go oldest first, every one counted in the log.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "services/analytics/AnalyticsOutbox.h"
#include "tests/support/CollectorFixture.h"

namespace {

namespace fs = std::filesystem;
using services::AnalyticsOutbox;
using services::AnalyticsService;
using Json = nlohmann::ordered_json;

int64_t SizeOf(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return ec ? 0 : static_cast<int64_t>(size);
}

// A record of about a kilobyte, numbered.
Json Padded(int n) {
    return {{"type", "custom_event"},
            {"name", "padded"},
            {"params", Json::array({Json::array({"n", std::to_string(n)}),
                                    Json::array({"pad", std::string(900, 'p')})})}};
}

// The `seq` of each waiting record, oldest first.
std::vector<int64_t> PendingSeqs(const AnalyticsOutbox& box) {
    std::vector<int64_t> seqs;
    for (const auto& r : box.PendingRecords()) seqs.push_back(Json::parse(r)["seq"].get<int64_t>());
    return seqs;
}

// Collects the outbox's warnings; `Dropped()` sums the counts of its "dropped the N oldest".
class Warnings {
public:
    Warnings()
        : id_(engine::Log::AddCapture([this](engine::LogLevel level, std::string_view line) {
              if (level != engine::LogLevel::Info) lines.emplace_back(line);
          })) {
        engine::Log::SetConsole(false);
    }
    ~Warnings() {
        engine::Log::SetConsole(true);
        engine::Log::RemoveCapture(id_);
    }
    int64_t Dropped() const {
        int64_t sum = 0;
        const std::regex count("dropped the (\\d+) oldest");
        std::smatch m;
        for (const auto& l : lines)
            if (std::regex_search(l, m, count)) sum += std::stoll(m[1]);
        return sum;
    }
    int Count(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;

private:
    int id_;
};

class OutboxDiskTest : public testing_support::CollectorFixture {
protected:
    fs::path Db(const services::OutboxSettings& s) const {
        return s.directory / "analytics_outbox.sqlite";
    }
    int64_t OnDisk(const services::OutboxSettings& s) const {
        return SizeOf(Db(s)) + SizeOf(Db(s).string() + "-wal");
    }
};

// The case of a full disk in the field: the collector unreachable, the sender backing off for a
// long time, records coming in. The database and its log never take more than the cap.
TEST_F(OutboxDiskTest, AtItsByteCapTheOldestGoAndTheFilesStayWithinIt) {
    struct Mode {
        const char* name;
        bool collector;
    };
    for (const Mode mode : {Mode{"no collector", false}, Mode{"collector unreachable", true}}) {
        SCOPED_TRACE(mode.name);
        auto s = Settings();
        s.directory = Dir() / (mode.collector ? "down" : "offline");
        s.maxBytes = 256 << 10;
        if (mode.collector) {
            // Port 1 is below every ephemeral port, so no other test's server can take it and
            // no connection can land on itself: the sender is refused every time. (A stopped
            // server's port could be handed to a server of another test running beside this one.)
            s.collectorUrl = "http://127.0.0.1:1";
            s.firstRetry = std::chrono::seconds(60);
            s.maxRetry = std::chrono::seconds(60);
        } else {
            s.collectorUrl.clear();
        }
        constexpr int records = 400;
        Warnings warnings;
        int64_t largest = 0;
        int64_t pending = 0, dropped = 0;
        {
            auto box = OpenOutbox(s);
            ASSERT_TRUE(box);
            box->shutdownFlush = std::chrono::milliseconds(0);
            for (int i = 1; i <= records; ++i) {
                ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Padded(i))) << i;
                largest = std::max(largest, OnDisk(s));
            }
            pending = box->Pending();
            dropped = box->Dropped();
            const std::vector<int64_t> seqs = PendingSeqs(*box);
            ASSERT_EQ(static_cast<int64_t>(seqs.size()), pending);
            // The newest are kept, without a gap.
            for (std::size_t k = 0; k < seqs.size(); ++k)
                EXPECT_EQ(seqs[k], records - pending + 1 + static_cast<int64_t>(k));
        }
        EXPECT_LE(largest, s.maxBytes);
        EXPECT_GT(pending, 50) << "the cap should still hold a good share of the records";
        EXPECT_LT(pending, records);
        EXPECT_EQ(pending + dropped, records);
        EXPECT_EQ(warnings.Dropped(), dropped) << "every dropped record is counted in the log";

        auto again = OpenOutbox(s);
        EXPECT_EQ(again->Dropped(), dropped);
        again->shutdownFlush = std::chrono::milliseconds(0);
    }
}

TEST_F(OutboxDiskTest, OnANearlyFullDiskTheOutboxDoesNotGrowAndGivesItsLogBack) {
    auto s = Settings();
    s.collectorUrl.clear();
    std::atomic<int64_t> free{int64_t{1} << 30};
    s.freeDiskBytes = [&free](const fs::path&) { return free.load(); };
    Warnings warnings;
    auto box = OpenOutbox(s);
    ASSERT_TRUE(box);
    for (int i = 1; i <= 20; ++i) ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Padded(i)));
    const fs::path lines = s.directory / "analytics" / "bytebrew.jsonl";
    const int64_t linesBefore = SizeOf(lines);
    ASSERT_GT(linesBefore, 0);

    free = 100 << 10;  // less than the 1 MiB kept for the save
    ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Padded(21)));
    EXPECT_TRUE(box->DiskLow());
    const int64_t frozen = SizeOf(Db(s));
    for (int i = 22; i <= 200; ++i) {
        ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Padded(i))) << i;
        ASSERT_LE(SizeOf(Db(s)), frozen) << i;
        ASSERT_EQ(SizeOf(Db(s).string() + "-wal"), 0) << i;
    }
    EXPECT_EQ(warnings.Count("the outbox stops growing"), 1);
    EXPECT_EQ(SizeOf(lines), linesBefore) << "no JSON lines on a nearly full disk";
    const std::vector<int64_t> seqs = PendingSeqs(*box);
    ASSERT_FALSE(seqs.empty());
    EXPECT_EQ(seqs.back(), 200) << "the newest record is kept";
    EXPECT_EQ(box->Pending() + box->Dropped(), 200);

    // Space again: it grows and writes its lines again, and says how many were left out.
    free = int64_t{1} << 30;
    engine::LogCapture info;
    for (int i = 201; i <= 260; ++i)
        ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Padded(i)));
    EXPECT_FALSE(box->DiskLow());
    EXPECT_TRUE(info.Contains("free on the disk again")) << info.Lines().size();
    EXPECT_TRUE(info.Contains("(180 JSON lines were not written meanwhile)"));
    EXPECT_GT(SizeOf(Db(s)), frozen);
    EXPECT_GT(SizeOf(lines), linesBefore);
}

// A file from before the byte cap (or under a larger one) is cut back to it when it opens.
TEST_F(OutboxDiskTest, AFileLargerThanItsCapIsCutBackAtOpen) {
    auto s = Settings();
    s.send = false;
    constexpr int records = 800;
    {
        auto box = OpenOutbox(s);
        for (int i = 1; i <= records; ++i)
            ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Padded(i)));
        EXPECT_EQ(box->Dropped(), 0);
    }
    ASSERT_GT(OnDisk(s), 600 << 10);

    s.maxBytes = 256 << 10;
    Warnings warnings;
    auto box = OpenOutbox(s);
    ASSERT_TRUE(box);
    EXPECT_LE(OnDisk(s), s.maxBytes);
    EXPECT_EQ(box->Pending() + box->Dropped(), records);
    EXPECT_GT(box->Pending(), 0);
    EXPECT_EQ(PendingSeqs(*box).back(), records);
    EXPECT_EQ(warnings.Count("records and compacted it"), 1) << warnings.lines.size();
    EXPECT_EQ(warnings.Dropped(), box->Dropped());
}

TEST_F(OutboxDiskTest, JsonLinesStartAfreshPastTheirSizeKeepingOneGeneration) {
    auto s = Settings();
    s.collectorUrl.clear();
    s.maxJsonLinesBytes = 8 << 10;
    auto box = OpenOutbox(s);
    for (int i = 1; i <= 100; ++i) ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Padded(i)));
    const fs::path current = s.directory / "analytics" / "bytebrew.jsonl";
    const fs::path previous = current.string() + ".1";
    EXPECT_LE(SizeOf(current), s.maxJsonLinesBytes);
    EXPECT_LE(SizeOf(previous), s.maxJsonLinesBytes);
    std::vector<int64_t> seqs;
    for (const fs::path& file : {previous, current}) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            seqs.push_back(Json::parse(line)["seq"].get<int64_t>());
    }
    ASSERT_FALSE(seqs.empty());
    EXPECT_EQ(seqs.back(), 100);
    for (std::size_t k = 1; k < seqs.size(); ++k) EXPECT_EQ(seqs[k], seqs[k - 1] + 1);
}

TEST_F(OutboxDiskTest, ACapTooSmallOrARecordTooLargeIsRefusedWithTheReason) {
    auto s = Settings();
    s.send = false;
    s.maxBytes = 64 << 10;
    auto refused = AnalyticsOutbox::Open(s);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("maxBytes of at least 192 KiB"), std::string::npos)
        << refused.error();

    s.maxBytes = 256 << 10;
    Warnings warnings;
    auto box = OpenOutbox(s);
    for (int i = 1; i <= 10; ++i) ASSERT_TRUE(box->Append(AnalyticsService::ByteBrew, Padded(i)));
    Json huge = Padded(11);
    huge["params"][1][1] = std::string(100 << 10, 'h');
    const auto result = box->Append(AnalyticsService::ByteBrew, huge);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("more than the outbox takes"), std::string::npos)
        << result.error();
    EXPECT_EQ(box->Pending(), 10) << "the others stay";
    EXPECT_EQ(box->Dropped(), 0);
}

}  // namespace
