// The port-services and object-description fuzz targets' seeds are the sample data as the
// fixture writers produce them today. LORVAT_UPDATE_SEEDS=1 rewrites them (review the change
// like code).
#include "fixtures/xp_source.h"
#include "ports_card.h"
#include "support/host_root.h"
#include <cstdlib>
#include <cstring>

namespace
{
// The object-description target's input: per feature class, flags, count, attributes.
std::vector<uint8_t> Encode(const std::vector<xpsrc::Feature>& features)
{
    // A feature takes three header bytes, then code low, code high, type, length and value for
    // each attribute. A class 14 group member with one type 2 attribute of code 72 and list {3}
    // becomes 14 1 1, 72 0 2 1 3.
    std::vector<uint8_t> b;
    for (const xpsrc::Feature& f : features)
    {
        b.push_back(f.cls);
        b.push_back(f.group ? 1 : 0);
        // Attribute count and value length are single bytes, so a sample has to stay within 255 of
        // either.
        b.push_back((uint8_t)f.attrs.size());
        for (const xpsrc::Attr& a : f.attrs)
        {
            std::vector<uint8_t> v;
            switch (a.type)
            {
            case 2:
                v = a.list;
                break;
            case 4:
                // The eight bytes of the number in host order, then the unit, which makes the
                // length byte 9.
                v.resize(8);
                memcpy(v.data(), &a.number, 8);
                v.push_back(a.unit);
                break;
            case 7:
                v.assign(a.text.begin(), a.text.end());
                break;
            case 1:
                v = {(uint8_t)a.integer};
                break;
            default:
                v.resize(4);
                memcpy(v.data(), &a.integer, 4);
                break;
            }
            b.push_back((uint8_t)a.code);
            b.push_back((uint8_t)(a.code >> 8));
            b.push_back(a.type);
            b.push_back((uint8_t)v.size());
            b.insert(b.end(), v.begin(), v.end());
        }
    }
    return b;
}

void Check(const char* target, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& seeds)
{
    // Being set is enough: the value of the variable is not looked at.
    const bool bUpdate = getenv("LORVAT_UPDATE_SEEDS") != nullptr;
    for (const auto& seed : seeds)
    {
        const std::string path = std::string(LORVAT_SOURCE_DIR) + "/fuzz/corpus/" + target + "/" + seed.first;
        const std::string want(seed.second.begin(), seed.second.end());
        if (bUpdate)
        {
            // A failed write leaves Check at once, so the later seeds of this target stay as they
            // were; the test itself goes on to its next Check.
            ASSERT_TRUE(HostRoot_bWriteFile(path, want)) << path;
        }
        // Runs after a rewrite too, and so proves that the file reads back as written.
        EXPECT_EQ(HostRoot_sReadFile(path), want) << path << " (LORVAT_UPDATE_SEEDS=1 rewrites it)";
    }
}
} // namespace

TEST(PortFuzzSeeds, AreTheWritersSampleData)
{
    bpgen::Data prefixed = Harbour();
    prefixed.prefix = 16;
    bpgen::Data small = Harbour_Mini();
    // Two sites must exist before they are named by index below.
    small.sites.resize(2);
    small.sites[0].name = "Alba";
    small.sites[1].name = "Bosa";
    small.sites[1].mainPort = 1;
    Check("port_services", {{"harbour.bp2", bpgen::Build(Harbour())},
                            {"prefixed.bp2", bpgen::Build(prefixed)},
                            {"small.bp2", bpgen::Build(small)}});
    using namespace xpsrc;
    // The group flag stays set until the last feature, whose cleared flag ends the group.
    const std::vector<Feature> buoy = {
        {14, true, {List(72, {3}), Enum(2, 2), Resource(109, 100)}},
        {71, true, {Enum(101, 2), List(72, {3}), Number(128, 4, 10), Number(142, 3, 7)}},
        {56, true, {Enum(26, 10)}},
        {143, false, {List(72, {3}), Enum(135, 3)}},
    };
    // No flag is set, so none of these opens a group. Class 87 has no attributes and is encoded as
    // the bare header 87 0 0.
    const std::vector<Feature> singles = {
        {41, false, {Number(82, 0, 2), Number(83, 5, 2)}},
        {159, false, {Enum(70, 2), Number(143, 12, 2), Enum(151, 3), Resource(109, 101)}},
        {154, false, {Enum(151, 4)}},
        {214, false, {Resource(109, 102), String(221, "+39 0789 33520")}},
        {87, false, {}},
    };
    Check("object_descriptions", {{"buoy.bin", Encode(buoy)}, {"singles.bin", Encode(singles)}});
}
