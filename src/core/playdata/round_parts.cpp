// Round parts: holes, mark names and titles shared by the GPX, KML and SVG writers.
#include "core/playdata/round_parts.h"

#include <cstdio>
#include <map>
#include <utility>

namespace zomera::playdata {

// A new segment opens whenever the course id or the hole changes from the last point. Example:
// holes 1, 1, 2, 1 give (1, first 0, count 2), (2, 2, 1) and (1, 3, 1), so a revisited hole gets a
// second segment. An empty track gives none.
std::vector<HoleSegment> HoleSegments(const DecodedPlay& play) {
    std::vector<HoleSegment> segments;
    for (std::size_t i = 0; i < play.track.size(); ++i) {
        const TrackPoint& point = play.track[i];
        if (segments.empty() || segments.back().courseId != point.courseId || segments.back().hole != point.hole)
            segments.push_back({point.courseId, point.hole, i, 0});
        // The segment was just opened with count 0, or it is the current one, so every point is
        // counted exactly once.
        ++segments.back().count;
    }
    return segments;
}

std::vector<std::string> MarkNames(const DecodedPlay& play) {
    // (course id, hole, putt) → marks of that kind so far
    std::map<std::pair<std::pair<unsigned, unsigned>, bool>, unsigned> counts;
    std::vector<std::string> names;
    names.reserve(play.marks.size());
    for (const PlayMark& mark : play.marks) {
        // The number starts at 1 and counts shots and putts apart. Example: shot, putt, shot on
        // hole 7 give "H7 shot 1", "H7 putt 1" and "H7 shot 2".
        const unsigned number = ++counts[{{mark.courseId, mark.hole}, mark.putt}];
        names.push_back("H" + std::to_string(mark.hole) + (mark.putt ? " putt " : " shot ") + std::to_string(number));
    }
    return names;
}

std::string PlaceText(const DecodedPlay& play, unsigned courseId) {
    const std::string& course = play.CourseName(courseId);
    // An empty course name, or one equal to the golf course name, would add nothing, so the golf
    // course name stands alone.
    if (course.empty() || course == play.GolfCourseName()) return play.GolfCourseName();
    return play.GolfCourseName() + ", " + course;
}

std::string PlayDate(const DecodedPlay& play) {
    if (!play.start) return {};
    char date[32];
    // The fields are printed as stored, without a calendar check, so an undecodable word can print
    // month 16.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", play.start->year, play.start->month, play.start->day);
    return date;
}

std::string PlayTitle(const DecodedPlay& play) {
    const std::string date = PlayDate(play);
    // With no date the title is the golf course name, which may itself be empty.
    if (date.empty()) return play.GolfCourseName();
    return play.GolfCourseName().empty() ? date : play.GolfCourseName() + " " + date;
}

}  // namespace zomera::playdata
