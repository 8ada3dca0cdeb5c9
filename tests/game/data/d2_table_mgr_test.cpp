#include "game/data/d2_table_mgr.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/data/ref_shop.h"
#include "game/data/ref_task.h"
#include "game/data/ref_units.h"

namespace game {
namespace {

// Splits log lines into errors and all the rest, so a warning would land in infos. The sink holds
// a pointer to this object and has to go with it.
struct LogLines {
    LogLines() {
        id = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            (level == engine::LogLevel::Error ? errors : infos).emplace_back(text);
        });
    }
    ~LogLines() { engine::Log::RemoveSink(id); }
    int id;
    std::vector<std::string> errors;
    std::vector<std::string> infos;
};

// A record with every kind of reader; its table is "probe".
class RefProbe : public RefRecord<RefProbe> {
public:
    static constexpr std::string_view kTypeName = "RefProbe";
    static constexpr std::string_view kFullName = "game::RefProbe";
    std::string GetFirstKeyName() const override { return "Id"; }
    void LoadByLine(const RefRow& row, int lineNumber) override {
        // Comes first: the getters below take only a column name and read the row handed over
        // here.
        RefBase::LoadByLine(row, lineNumber);
        if (GetString("Name") == "throw") throw std::runtime_error("probe refused the row");
        Id = GetInt("Id");
        Flag = GetBool("Flag");
        Ratio = GetFloat("Ratio");
        Name = GetString("Name");
        Kind = GetEnum<TaskType>("Kind");
    }
    // Id, Ratio and Kind start at values no fallback gives (those are 0, 0 and Nothing), so a
    // reader that did not run shows up.
    int Id = -1;
    bool Flag = false;
    float Ratio = -1;
    std::string Name;
    TaskType Kind = TaskType::ReliveTimes;
};

const char* const kProbeHeader = "caption\nId\tFlag\tRatio\tName\tKind\n";

std::map<int, RefProbe> LoadProbe(const std::string& body) {
    std::map<int, RefProbe> map;
    D2TableMgr::LoadByTable(map, D2TableMgr::LoadTableByText("probe", kProbeHeader + body));
    return map;
}

TEST(D2TableMgr, RowsHoldEveryColumnTrimmedInFileOrder) {
    // The first record lacks its third cell, which becomes empty text; the second has a cell
    // beyond the last column, which is dropped. Trimming leaves the space inside "a b" alone.
    const ParsedTable t = D2TableMgr::LoadTableByText(
        "shop", "free caption\n ItemId \tDesc\tExtra\n7\t  a b  \n 3\tx\ty\tbeyond\n");
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].first, "7");
    EXPECT_EQ(t.rows[0].second, (RefRow{{"ItemId", "7"}, {"Desc", "a b"}, {"Extra", ""}}));
    EXPECT_EQ(t.rows[1].first, " 3") << "rows are known by their untrimmed first cell";
    EXPECT_EQ(t.rows[1].second, (RefRow{{"ItemId", "3"}, {"Desc", "x"}, {"Extra", "y"}}));
}

TEST(D2TableMgr, CarriageReturnLineEndsGiveTheSameRecords) {
    const std::string lf = "c\nItemId\tUnLockType\tParam\tDesc\n1\tGold\t500\tBlue\n2\tTask\t3\tRed\n";
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(D2TableMgr::LoadTableByText("shop", lf).rows, D2TableMgr::LoadTableByText("shop", crlf).rows);
}

TEST(D2TableMgr, EmptyPiecesDoNotCountAsLinesButBlankLinesDo) {
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"two line feeds", "\n\nc\nId\tName\n1\tok\n\n\nlonely\n", "这是一个空行,表:t , 行:4"},
        {"a line of one space", "c\nId\tName\n1\tok\n \nlonely\n", "这是一个空行,表:t , 行:5"},
        {"a lone carriage return", "c\nId\tName\n\r\n1\tok\nlonely\n", "这是一个空行,表:t , 行:5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogLines log;
        const ParsedTable t = D2TableMgr::LoadTableByText("t", c.text);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(log.errors[0], c.expected);
        EXPECT_EQ(t.rows.size(), 1u) << "the row without a tab yields no record";
    }
}

TEST(D2TableMgr, ARecordBeforeAnyFieldLineStopsTheTable) {
    LogLines log;
    // Line 2 is blank, so no field line was read when line 3 comes.
    const ParsedTable t = D2TableMgr::LoadTableByText("shop", "caption\n \t \n1\tGold\n2\tTask\n");
    EXPECT_TRUE(t.rows.empty());
    // Two record lines but one error: parsing ends at the first of them.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "ParseTable fieldCnt null(fieldLine: 2), name: shop");
}

TEST(D2TableMgr, ADuplicateFirstCellIsLoggedAndTheEarlierRowStays) {
    LogLines log;
    const ParsedTable t = D2TableMgr::LoadTableByText("task", "c\nTaskId\tCondition\n4\t10\n4\t99\n5\t1\n");
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].second.at("Condition"), "10");
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find(" task : 键:4 , 行:4"), std::string::npos) << log.errors[0];
}

TEST(D2TableMgr, OfTwoColumnsWithOneNameTheLaterWins) {
    const ParsedTable t = D2TableMgr::LoadTableByText("t", "c\nId\tName\tName\n1\tfirst\tsecond\n");
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0].second.at("Name"), "second");
}

TEST(D2TableMgr, NoAssetOrNoTextGivesAnEmptyTable) {
    EXPECT_TRUE(D2TableMgr::LoadTable(nullptr).rows.empty());
    EXPECT_TRUE(D2TableMgr::LoadTableByText("t", "").rows.empty());
    EXPECT_TRUE(D2TableMgr::LoadTableByText("t", "\n\n\n").rows.empty());
    // A table of one column needs no tab in its rows, so 8 is a record, unlike "lonely" in the
    // two-column tables above.
    const TextAsset asset{"task", "c\nTaskId\n8\n", ""};
    EXPECT_EQ(D2TableMgr::LoadTable(&asset).rows.size(), 1u);
}

TEST(D2TableMgr, TableNamesComeFromTheRecordTypeName) {
    EXPECT_EQ(D2TableMgr::TableNameOf("RefShop"), "shop");
    EXPECT_EQ(D2TableMgr::TableNameOf("RefUnits"), "units");
    EXPECT_EQ(D2TableMgr::TableNameOf("Ref"), "");
}

TEST(D2TableMgr, LoadingRecordsLogsTheCountOfTheMap) {
    LogLines log;
    std::map<int, RefShop> map;
    EXPECT_TRUE(D2TableMgr::LoadByTable(map, D2TableMgr::LoadTableByText(
                                                 "shop", "c\nItemId\tUnLockType\tParam\tDesc\n1\tgold\t500\tBlue "
                                                         "gloves\n2\tTask\t3\tRed\n")));
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(1).UnLockType, UnLockType::Gold) << "enumeration names compare without case";
    EXPECT_EQ(map.at(1).Param, 500);
    EXPECT_EQ(map.at(1).Desc, "Blue gloves");
    EXPECT_EQ(map.at(2).line, 4);
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(log.infos, std::vector<std::string>{"LoadTable:<shop> end !!! cnt:2"});
}

TEST(D2TableMgr, CellsThatDoNotParseFallBackAsEachReaderSays) {
    struct Case {
        const char* name;
        std::string row;
        int id;
        bool flag;
        float ratio;
        TaskType kind;
        std::vector<std::string> errors;
    };
    // A number that does not parse, or is too large, such as 1e39 for a float or 99999999999 for
    // an int, becomes 0 without a log line. A wrong bool or enumeration name is logged and becomes
    // false or Nothing; an empty cell gives the same defaults silently. Enumerations take names in
    // either case and also numbers: 2 is GradeNum, while 9 names no value.
    const std::vector<Case> cases = {
        {"all good", "3\tTRUE\t0.5\tn\tgradenum", 3, true, 0.5f, TaskType::GradeNum, {}},
        {"empty cells", "3\t\t\t\t", 3, false, 0.0f, TaskType::Nothing, {}},
        {"missing trailing cells", "3\tfalse", 3, false, 0.0f, TaskType::Nothing, {}},
        {"letters in numbers", "3\tfalse\tabc\tn\t2", 3, false, 0.0f, TaskType::GradeNum, {}},
        {"bad bool", "3\tyes\t1\tn\tNothing", 3, false, 1.0f, TaskType::Nothing,
         {"表\"game::RefProbe\"：第3行第Flag列数据填写错误: yes"}},
        {"unknown enumeration name", "3\ttrue\t1\tn\tJumping", 3, true, 1.0f, TaskType::Nothing,
         {"字段名Kind:填写错误 TaskType枚举不存在Jumping这个值, 将返回一个默认值"}},
        {"number naming no value", "3\ttrue\t1\tn\t9", 3, true, 1.0f, TaskType::Nothing,
         {"字段名Kind:填写错误 TaskType枚举不存在9这个值, 将返回一个默认值"}},
        {"float beyond range", "3\ttrue\t1e39\tn\t1", 3, true, 0.0f, TaskType::SignInDay, {}},
        {"int beyond range", "99999999999\ttrue\t-2.5e1\tn\t1", 0, true, -25.0f, TaskType::SignInDay, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogLines log;
        const auto map = LoadProbe(c.row + "\n");
        ASSERT_EQ(map.size(), 1u);
        const RefProbe& r = map.begin()->second;
        EXPECT_EQ(r.Id, c.id);
        EXPECT_EQ(r.Flag, c.flag);
        EXPECT_EQ(r.Ratio, c.ratio);
        EXPECT_EQ(r.Kind, c.kind);
        EXPECT_EQ(log.errors, c.errors);
    }
}

TEST(D2TableMgr, AColumnTheFieldLineLacksIsLoggedForEachRecord) {
    LogLines log;
    std::map<int, RefProbe> map;
    // The column line leaves out Kind. Each record then logs twice, first for the missing column
    // and then for the empty enumeration text, whereas an empty cell under an existing column logs
    // nothing.
    D2TableMgr::LoadByTable(map, D2TableMgr::LoadTableByText("probe", "c\nId\tFlag\tRatio\tName\n1\t\t\t\n2\t\t\t\n"));
    ASSERT_EQ(map.size(), 2u);
    const std::vector<std::string> expected = {
        "表\"game::RefProbe\"：第3行第Kind列数据填写错误: ",
        "字段名Kind:填写错误 TaskType枚举不存在这个值, 将返回一个默认值",
        "表\"game::RefProbe\"：第4行第Kind列数据填写错误: ",
        "字段名Kind:填写错误 TaskType枚举不存在这个值, 将返回一个默认值",
    };
    EXPECT_EQ(log.errors, expected);
}

TEST(D2TableMgr, KeysFromSurroundingSpacesOrLettersFold) {
    std::map<int, RefTask> map;
    // The parser compares first cells as untrimmed text, so "5" and " 5" are both kept. As
    // integers both are 5, and in the map the later record wins, the reverse of a duplicate within
    // the parser.
    D2TableMgr::LoadByTable(map, D2TableMgr::LoadTableByText(
                                     "task", "c\nTaskId\tTaskType\tCondition\n5\tGameTimes\t1\n 5\tGameTimes\t2\n"
                                             "x\tBestScore\t3\n"));
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(5).Condition, 2) << "the row read later replaces the earlier";
    EXPECT_EQ(map.at(0).Condition, 3) << "a key that is no number is 0";
}

TEST(D2TableMgr, TextAndEnumerationKeys) {
    const ParsedTable t = D2TableMgr::LoadTableByText(
        "task", "c\nTaskId\tTaskType\tCondition\n1\tbestscore\t10\n2\tGameTimes\t20\n3\tNope\t30\n");
    std::map<std::string, RefTask> byText;
    // The key type of the map decides how the key cell is read: as text here, so all three rows
    // load.
    D2TableMgr::LoadByTable(byText, t);
    ASSERT_EQ(byText.size(), 3u);
    EXPECT_EQ(byText.at("2").Condition, 20);

    struct ByType : RefTask {
        std::string GetFirstKeyName() const override { return "TaskType"; }
    };
    LogLines log;
    std::map<TaskType, ByType> byType;
    D2TableMgr::LoadByTable(byType, t);
    ASSERT_EQ(byType.size(), 2u);
    EXPECT_EQ(byType.at(TaskType::BestScore).Condition, 10);
    EXPECT_EQ(byType.at(TaskType::GameTimes).Condition, 20);
    const std::vector<std::string> expected = {"no TaskType value is named \"Nope\"",
                                               "task表第5行解析错误 字段填写错误或是枚举不存在或是存在空行"};
    EXPECT_EQ(log.errors, expected) << "a key naming no value skips its record";
}

TEST(D2TableMgr, ARecordThatFailsToBuildIsLoggedAndTheOthersLoad) {
    LogLines log;
    const auto map = LoadProbe("1\ttrue\t1\tok\t1\n2\ttrue\t1\tthrow\t1\n3\ttrue\t1\tok\t1\n");
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.count(2), 0u);
    const std::vector<std::string> expected = {"probe refused the row",
                                               "probe表第4行解析错误 字段填写错误或是枚举不存在或是存在空行"};
    EXPECT_EQ(log.errors, expected);
    EXPECT_EQ(log.infos.back(), "LoadTable:<probe> end !!! cnt:2");
}

TEST(D2TableMgr, BinaryJunkIsParsedWithoutHarm) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::string junk(static_cast<size_t>(rng() % 600), '\0');
        for (char& c : junk) {
            const unsigned r = rng() % 16;
            // Tab, line feed and carriage return each get at least one byte in sixteen on average,
            // so the junk splits into rows and cells instead of one long line.
            c = r == 0 ? '\t' : r == 1 ? '\n' : r == 2 ? '\r' : static_cast<char>(rng() % 256);
        }
        LogLines log;
        const ParsedTable t = D2TableMgr::LoadTableByText("shop", junk);
        std::map<int, RefShop> shops;
        std::map<int, RefProbe> probes;
        D2TableMgr::LoadByTable(shops, t);
        D2TableMgr::LoadByTable(probes, t);
        // Rows may share a key or fail to build, so the map can be smaller than the table. Each
        // load still ends with one info line, which makes two per round.
        EXPECT_LE(shops.size(), t.rows.size());
        EXPECT_EQ(log.infos.size(), 2u);
    }
}

TEST(RefRecords, GetRefOfAMissingKeyLogsAndYieldsNone) {
    LogLines log;
    EXPECT_EQ(RefUnits::GetRef(3), nullptr);
    EXPECT_EQ(RefShop::GetRef(-1), nullptr);
    const std::vector<std::string> expected = {"error RefUnits key:3", "error RefShop key:-1"};
    EXPECT_EQ(log.errors, expected);
    // The map is static and shared, so the row added here is cleared again below.
    RefUnits::cacheMap[3].Part = "T";
    EXPECT_EQ(RefUnits::GetRef(3)->Part, "T");
    RefUnits::cacheMap.clear();
}

}  // namespace
}  // namespace game
