/*
 * Checks the binary table format byte for byte: hex text becomes bytes, which are decoded, encoded
 * again and compared. Single values go through Codec, a single record through its layout, and
 * whole tables through PackedBinarySerializer, which puts a row count in front. Two local records
 * with the same members, one with its texts inline and one with them apart, must give the same
 * bytes. The last test reads records from JSON instead.
 */
#include "core/errors.h"
#include "core/json/json.h"
#include "core/numbers/big_int.h"
#include "core/text/strings.h"
#include "framework/support/tables.h"
#include "framework/tables/define_layout.h"
#include "framework/tables/define_record_texts.h"
#include "framework/tables/packed_binary_serializer.h"
#include "framework/tables/records/daily_login_reward_info.h"
#include "framework/tables/records/daily_reward_info.h"
#include "framework/tables/records/drop_pool_info.h"
#include "framework/tables/records/game_setting_info.h"
#include "framework/tables/records/product_info.h"
#include "framework/tables/value_types.h"

#include <gmock/gmock.h>

namespace ZuGameEngine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StrEq;
using testing::ThrowsMessage;

// Pieces are split at spaces and parsed in base 16, so "FC 03" gives the bytes 252 and 3. A piece
// above FF would lose its upper bits in the cast.
Bytes hex(std::string_view text) {
    Bytes bytes;
    for (const std::string& digits : split(text, ' ')) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits, nullptr, 16)));
    }
    return bytes;
}

// Reads one value from the start of the bytes and does not look at what is left over, so surplus
// bytes pass unnoticed here.
template <class T>
T decode(std::string_view text) {
    const Bytes bytes = hex(text);
    TableReader reader(bytes);
    T value{};
    Codec<T>::read(reader, value);
    return value;
}

// Holds only for the form the writer itself chooses, since it checks both directions. Forms that
// are read but not written are tested with decode alone.
template <class T>
void expectEncoding(const T& value, std::string_view text) {
    SCOPED_TRACE(text);
    TableWriter writer;
    Codec<T>::write(writer, value);
    EXPECT_EQ(writer.take(), hex(text));
    EXPECT_TRUE(decode<T>(text) == value);
}

constexpr std::string_view layoutNamespace = "Tests";

/// One row's texts among its numbers, and the same row with its texts apart.
struct TextsInline {
    std::string id;
    LocalizationKey name;
    int level = 0;
    LocalizationKey about;

    static const RecordLayout& layout();
};

// The struct order differs from TextsInline, but the file order must not, so the layout below puts
// name back between id and level.
struct TextsApart {
    std::string id;
    int level = 0;
    struct Texts {
        LocalizationKey name;
        LocalizationKey about;
    };
    RecordTexts<Texts> texts;

    static const RecordLayout& layout();
};

// The order of entries here is the order in the file: id, name, level, about for both records.
// Moving an entry in one of them breaks the byte comparison below.
RECORD_LAYOUT(TextsInline, MEMBER(id), MEMBER(name), MEMBER(level), MEMBER(about))
RECORD_LAYOUT(TextsApart, MEMBER(id), TEXT_MEMBER(name), MEMBER(level), TEXT_MEMBER(about))

template <class Record>
Bytes encodeRecord(const Record& record) {
    TableWriter writer;
    Record::layout().write(writer, &record);
    return writer.take();
}

// The result can be null, which is how a table whose row count is -1 comes back.
template <class Record>
RecordListPtr decodeTable(std::string_view text) {
    return PackedBinarySerializer().deserialize(Record::layout(), hex(text));
}

TEST(TableFormat, ATableReadsAndWritesByteForByte) {
    // One row (01 00 00 00) with two properties (02). The key has the header -4, the complement of
    // its 3 UTF-8 bytes, then its 3 characters and "abc". The closing -1 marks the value as
    // absent.
    const char* file = "01 00 00 00 02 FC FF FF FF 03 00 00 00 61 62 63 FF FF FF FF";
    const RecordListPtr records = decodeTable<GameSettingInfo>(file);
    // The list hands out untyped pointers, so the cast is right only because the table was decoded
    // with this record's layout.
    const auto& setting = *static_cast<const GameSettingInfo*>(records->at(0));
    EXPECT_EQ(setting.key, "abc");
    EXPECT_EQ(setting.value, std::nullopt);
    EXPECT_EQ(PackedBinarySerializer().serialize(GameSettingInfo::layout(), *records), hex(file));

    // A count of -1 means no list at all and 0 an empty one; the two must stay distinct.
    EXPECT_EQ(decodeTable<GameSettingInfo>("FF FF FF FF"), nullptr);
    EXPECT_EQ(decodeTable<GameSettingInfo>("00 00 00 00")->size(), 0);
}

TEST(TableFormat, TextsAreWrittenAsUtf8AndReadInEitherForm) {
    expectEncoding<std::string>("abc", "FC FF FF FF 03 00 00 00 61 62 63");
    expectEncoding<std::string>("", "00 00 00 00");
    // The first header is the complement of the UTF-8 length, the second the count of UTF-16
    // units. This character takes 4 bytes and a surrogate pair, hence -5 (FB) and 2.
    expectEncoding<std::string>("\U0001F600", "FB FF FF FF 02 00 00 00 F0 9F 98 80");
    // A positive header counts UTF-16 units that follow in little-endian order.
    EXPECT_EQ(decode<std::string>("03 00 00 00 61 00 62 00 63 00"), "abc");
    // D83D DE00 is a full pair, while the last D83D has no partner and reads as the replacement
    // character.
    EXPECT_EQ(decode<std::string>("03 00 00 00 3D D8 00 DE 3D D8"), "\U0001F600\uFFFD");
    // The header -3 announces 2 bytes, and the unit count of -1 does not stop the read. FF cannot
    // occur in UTF-8, so it is replaced.
    EXPECT_EQ(decode<std::string>("FD FF FF FF FF FF FF FF 61 FF"), "a\uFFFD");
}

TEST(TableFormat, IntegersTakeTheirShortestForm) {
    // Values from -120 to 127 are their own byte. Lower bytes are markers for the width that
    // follows: 200 is too large for one signed byte, so marker 84 introduces the two bytes C8 00.
    expectEncoding<IntPair>({5, 200}, "05 84 C8 00");
    expectEncoding<IntPair>({40000, -5}, "82 40 9C 00 00 FB");
    // -121 would be mistaken for a marker, so it takes marker 86 and then its own byte, 87.
    expectEncoding<IntPair>({-121, -300}, "86 87 84 D4 FE");
    expectEncoding<IntPair>({127, -120}, "7F 88");
    expectEncoding<StringIntPair>({"", 128}, "00 00 00 00 84 80 00");
    // The unsigned markers 87 and 85 are accepted on reading, so FF here is 255 and not -1.
    EXPECT_EQ(decode<IntPair>("87 FF 85 FF FF"), (IntPair{255, 65535}));
    // Marker 83 holds an unsigned 2147483648, one more than an int can take; the read throws
    // instead of wrapping.
    EXPECT_THROW(decode<IntPair>("83 00 00 00 80 00"), OverflowException);

    expectEncoding<BigInt>(0, "01 00 00 00 00");
    // Big integers are a byte length and little-endian two's complement. 128 needs the extra zero
    // byte, because 80 alone is -128.
    expectEncoding<BigInt>(128, "02 00 00 00 80 00");
    expectEncoding<BigInt>(300, "02 00 00 00 2C 01");
    expectEncoding<BigInt>(-1, "01 00 00 00 FF");
    expectEncoding<BigInt>(-128, "01 00 00 00 80");
    expectEncoding<BigInt>(-129, "02 00 00 00 7F FF");
    // 256 to the 17th is a 1 above seventeen lower bytes, so 18 bytes (12 in hex), with the added
    // 2 in the lowest.
    expectEncoding(BigInt::pow(256, 17) + 2, "12 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01");
    EXPECT_EQ(decode<BigInt>("FF FF FF FF"), 0);
    EXPECT_EQ(decode<BigInt>("00 00 00 00"), 0);
}

TEST(TableFormat, OptionalValuesAndTimesAreFixedBlocks) {
    expectEncoding<std::optional<float>>(2.5f, "01 00 00 00 00 00 20 40");
    expectEncoding<std::optional<int>>({}, "00 00 00 00 00 00 00 00");
    // Without the flag, the value's bytes are ignored, whatever they hold.
    EXPECT_EQ(decode<std::optional<int>>("00 11 22 33 44 55 66 77"), std::nullopt);

    const DateTime time = DateTime::fromTicks(0x0102);
    // The flag is widened to eight bytes here, against four for a float or int. The ticks follow,
    // then eight more bytes that are written as zero.
    expectEncoding<std::optional<DateTime>>(time,
                                            "01 00 00 00 00 00 00 00 02 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(decode<DateTime>("02 01 00 00 00 00 00 00 1C 02 AA AA AA AA AA AA"), time) << "the offset moves nothing";
}

TEST(TableFormat, MembersThatAnOlderFileLacksAreZero) {
    // The constructor's default of 1 does not survive a read: a row with a property count of 0
    // sets portion to 0.
    EXPECT_EQ(ClientDropPoolRollInfo().portion, 1);
    EXPECT_EQ(decode<ClientDropPoolRollInfo>("00").portion, 0);

    const auto day = decode<DailyLoginRewardDayInfo>("02 07 00 00 00 FF FF FF FF");
    EXPECT_EQ(day.day, 7);
    EXPECT_TRUE(day.rewards.empty());
}

TEST(TableFormat, DamageFailsTheWholeRead) {
    // Most cases open with a row count of 1. The first then claims 3 properties where the record
    // has 2. The second claims 1000 rows with ten bytes left, and the count itself is refused. A
    // negative header other than -1 is refused too, and FF as a property count marks an absent
    // row.
    const std::pair<const char*, const char*> cases[] = {
        {"01 00 00 00 03", "ZuGameEngine.info.GameSettingInfo declares a property count of 2 but the file holds 3."},
        {"E8 03 00 00 00 00 00 00 00 00 00 00 00 00", "Length header 1000 exceeds the remaining data."},
        {"01 00 00 00 02 FC FF FF FF FF 00 00 00 61 62 63", "Length header 3 exceeds the remaining data."},
        {"01 00 00 00 02 FC FF FF FF 03 00 00 00 61", "Unexpected end of table data."},
        {"FE FF FF FF", "Length header -2 is negative."},
        {"01 00 00 00 FF", "The file holds an absent ZuGameEngine.info.GameSettingInfo."},
        {"01 00 00 00 01 FF FF FF FF", "The file holds a ZuGameEngine.info.GameSettingInfo without its key."},
    };
    for (const auto& damaged : cases) {
        EXPECT_THAT([&] { decodeTable<GameSettingInfo>(damaged.first); },
                    ThrowsMessage<Exception>(StrEq(damaged.second)));
    }
    EXPECT_THROW(decode<PropertyBlock>("02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"),
                 ArgumentException);
    // Unlike portion above, rollInfo is not zeroed when the row ends before it: the read fails and
    // names the member.
    EXPECT_THAT([] { decode<ClientDropPoolInfo>("01 00 00 00 00"); }, ThrowsMessage<Exception>(HasSubstr("rollInfo")));
}

TEST(TableFormat, TextsHeldApartAreWrittenAndReadAsTheyWouldBeAmongTheNumbers) {
    const Bytes file = encodeRecord(TextsInline{.id = "a", .name = "Hero_Name", .level = 3, .about = "Hero_About"});
    TextsApart apart;
    apart.id = "a";
    apart.level = 3;
    apart.texts->name = "Hero_Name";
    apart.texts->about = "Hero_About";
    EXPECT_EQ(encodeRecord(apart), file);

    TextsApart read;
    TableReader reader(file);
    TextsApart::layout().read(reader, &read);
    EXPECT_EQ(std::tie(read.id, read.level, read.texts->name, read.texts->about),
              std::tie(apart.id, apart.level, apart.texts->name, apart.texts->about));

    // JSON names the texts directly on the record, so holding them apart does not show there.
    const auto named = recordFromJson<TextsApart>(Json::parse(R"({"id": "b", "about": "Hero_Other"})"));
    EXPECT_EQ(std::as_const(named).texts->about, LocalizationKey("Hero_Other"));

    // Nothing has touched these texts, yet both must still be written as blanks, or level would
    // move out of its place.
    const TextsApart blank{.id = "c"};
    EXPECT_EQ(encodeRecord(blank), encodeRecord(TextsInline{.id = "c"})) << "a blank record writes blank texts";
}

TEST(TableFormat, TextsHeldApartCopyWithTheirRecordAndReadBlankUntilWritten) {
    TextsApart original;
    // std::as_const selects the const access, so the check reads the texts without taking the
    // writable path.
    EXPECT_EQ(std::as_const(original).texts->name, LocalizationKey());
    original.texts->name = "First";

    TextsApart copy = original;
    copy.texts->name = "Second";
    EXPECT_EQ(std::as_const(original).texts->name, LocalizationKey("First"));

    copy = original;
    // Self-assignment must keep the texts; dropping the old ones before copying would lose
    // "First".
    copy = std::as_const(copy);
    EXPECT_EQ(std::as_const(copy).texts->name, LocalizationKey("First"));

    TextsApart moved = std::move(copy);
    EXPECT_EQ(std::as_const(moved).texts->name, LocalizationKey("First"));
    // A record moved from stays usable: it reads blank and can be assigned again, as the next
    // lines do.
    EXPECT_EQ(std::as_const(copy).texts->name, LocalizationKey()) << "a record moved from reads blank texts";
    copy = std::move(moved);
    EXPECT_EQ(std::as_const(copy).texts->name, LocalizationKey("First"));
}

TEST(TableFormat, TheJsonFormIgnoresUnknownMembersAndTakesKeyedRows) {
    const auto product = recordFromJson<GeneratedProductInfo>(Json::parse(
        R"json({"productId": "p", "costs": ["currency(gem,5)"], "version": 4, "condition": null, "other": 1, "extraData": {"hotTag": true}})json"));
    EXPECT_EQ(product.productId, "p");
    EXPECT_THAT(product.costs, ElementsAre("currency(gem,5)"));
    EXPECT_EQ(product.version, 4);
    // The values in extraData are texts, so the JSON true arrives as "true".
    EXPECT_EQ(product.extraData.at("hotTag"), "true");

    const auto reward =
        recordFromJson<DailyRewardInfo>(Json::parse(R"({"tiers": {"2": {"tier": 2, "rewards": ["x"]}}})"));
    // JSON keys are strings; "2" becomes the number that the row is looked up by.
    EXPECT_THAT(reward.tiers.at(2).rewards, ElementsAre("x"));
}

} // namespace
} // namespace ZuGameEngine
