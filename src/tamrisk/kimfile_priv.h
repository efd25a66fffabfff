// What the engine's files share: the file set as read (Quillon::ChartSet and its parts), the
// reader's error, and the view projection. Only src/tamrisk includes it.
#pragma once
#include "tamrisk/kimfile.h"
#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Quillon
{
// Thrown by every engine step on damaged input or an impossible request; caught at the C
// boundary, which logs it and returns the call's empty result.
class FormatError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};
// A main file that does not exist: no chart, not damage (the check does not log it).
class MissingFile : public FormatError
{
  public:
    using FormatError::FormatError;
};

constexpr U32 FILE_VERSION = 4;
constexpr U32 MAX_SEGMENTS = 99;
constexpr double WORLD_MM = 40076600.0;      // the program's Mercator world
constexpr double WORLD_WM = 40075016.685578; // Web Mercator: 2 pi x 6 378 137
constexpr double MM_TO_WM = WORLD_WM / WORLD_MM;

enum class Kind : U8
{
    Area = 1,
    Line = 2,
    Point = 3,
    Sounding = 4,
    Contour = 5,
    Icon = 6
};

// A box in metres (program or Web Mercator).
struct Box
{
    double left = 0, bottom = 0, right = -1, top = -1; // empty until extended
    bool empty() const { return right < left; }
    void extend(double x, double y)
    {
        if (empty())
        {
            left = right = x;
            bottom = top = y;
            return;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    // Meets other moved right by dx, both grown by margin.
    bool meets(const Box& other, double dx, double margin) const
    {
        return !empty() && !other.empty() && other.left + dx - margin <= right + margin &&
               left - margin <= other.right + dx + margin && other.bottom - margin <= top + margin &&
               bottom - margin <= other.top + margin;
    }
    // The shifts a box is tried at: where it lies, a world's width west and east of it.
    static constexpr double SHIFTS[3] = {0.0, -1.0, 1.0};
    // Meets other at one of its shifts by world.
    bool meetsShifted(const Box& other, double world, double margin) const
    {
        for (double k : SHIFTS)
            if (meets(other, k * world, margin)) return true;
        return false;
    }
};

struct ClassStyle
{
    bool bFill = false, bLine = false;
    COLOR areaColour = 0, lineColour = 0;
    U8 lineWidth = 0;
    U32 textStyle = TAMRISK_NO_TEXT_STYLE; // into the theme's styles
    U32 icon = TAMRISK_NO_TEXT_STYLE;      // into the theme's icons (same "none" value)
    // The scale band: shown while a pixel spans at least shownFrom and less than shownBelow
    // program metres (0: no limit).
    double shownFrom = 0, shownBelow = 0;
    bool shownAt(double metresPerPixel) const
    {
        return metresPerPixel >= shownFrom && (shownBelow == 0 || metresPerPixel < shownBelow);
    }
};

// A 4-bit icon with one transparent index, as the graphics draw it (ICON_TRANSPARENT_COLOR).
struct Icon
{
    std::vector<U8> pixels;
    U8 key = 0;
    POINT offset = {0, 0};
    ICON icon = {};
};

struct Theme
{
    std::string name;
    COLOR background = 0;
    std::vector<ClassStyle> classes;
    std::vector<TamriskTextStyle> styles;
    std::vector<std::shared_ptr<Icon>> icons;
    // The style index an item of the class gets: none for a class the theme lacks, and for a
    // style whose font family is unknown (no font can be chosen for it).
    U32 itemStyle(U8 cls) const;
    // The class's icon, or NULL.
    Icon* classIcon(U8 cls) const;
};

struct Attribute
{
    std::string title; // empty: none
    std::string description;
};

struct Feature
{
    Kind kind = Kind::Point;
    U8 cls = 0;
    bool bLinkTextAndIcon = false;
    std::string label;
    std::vector<Attribute> attributes;
    float depth = 0; // kinds Sounding and Contour
    // Rings (areas: outline and holes) or one run of points, in program Mercator metres.
    std::vector<std::vector<POINT>> rings;
    double lat = 0, lon = 0; // first point, degrees
    Box box;                 // program metres
};

struct Segment
{
    U32 number = 0;
    std::vector<Feature> features;
    Box boxMM, boxWM;
};

struct Header
{
    U32 version = 0;
    U32 partMajor = 0, partMinor = 0, build1000 = 0;
    bool bHasBuildText = false;
    std::string buildText;
    std::vector<U32> segmentSizes; // bytes of segment file 1 .. count
};

class ChartSet
{
  public:
    // The main file and every segment's header and size (the format check); throws.
    static std::shared_ptr<ChartSet> Check(const std::string& path);
    // The check, then every segment whole; throws.
    static std::shared_ptr<ChartSet> Load(const std::string& path);

    Header header;
    std::vector<std::shared_ptr<Theme>> themes; // at least one
    std::vector<std::shared_ptr<Segment>> segments;
    // The theme of the last render (query items take their icons from it).
    std::atomic<size_t> lastTheme{0};

    size_t themeIndex(const char* name) const;
};

// Program Mercator metres of a position (latitude held to the program's +-80 degrees).
POINT ToMM(double lat, double lon);
// The position of program metres (wrapped into the world).
void ToDegrees(double x, double y, double* lat, double* lon);
// Web Mercator y of a program Mercator y (held to the program's latitude limit).
double WebY(double mmY);

// The instance's view as a projection: program metres to image pixels and back.
class View
{
  public:
    explicit View(const TamriskInstance& inst);
    // Pixel (logical, y up) of program metres x + shift, y.
    void project(double x, double y, double* px, double* py) const;
    // Program metres of a pixel.
    void unproject(double px, double py, double* x, double* y) const;
    double mmPerPixel() const { return m_mmPerPixel; }

  private:
    double m_cx, m_cy, m_ox, m_oy, m_cos, m_sin, m_scale, m_mmPerPixel;
};
} // namespace Quillon

// The handle behind KimFileH.
struct KimFile_tag
{
    std::shared_ptr<Quillon::ChartSet> set;
};

namespace Quillon
{
// The steps behind the C calls (kimfile_render.cpp, kimfile_query.cpp); all may throw.
void FindBoundaries(TamriskInstance& inst);
void Draw(TamriskInstance& inst, ChartSet& set, BITMAP& bitmap);
void FreeLists(TamriskInstance& inst);
void ChartInfo(TamriskInstance& inst, ChartSet& set, double lat, double lon, int radius);
void FreeChartInfo(TamriskInstance& inst);
} // namespace Quillon
