// Demo rounds: a player walks a made-up 27-hole club, hitting shots and putts, while the watch logs the track.
#include "core/sim/demo_round.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <utility>

#include "core/sim/demo_play_image.h"
#include "core/sim/demo_random.h"

namespace zomera::sim {
namespace {

// The clubhouse, origin of the layout below: 139.8 E, 35.6 N in the watch's 1/600000 degree.
constexpr std::int32_t kLongitudeBase = 83880000;
constexpr std::int32_t kLatitudeBase = 21360000;
// One metre in 1/600000 degree there: 111 km to a degree north, that times cos 35.6° to a degree east.
constexpr double kLatitudeUnitsPerMetre = 600000.0 / 111000.0;
constexpr double kLongitudeUnitsPerMetre = 600000.0 / (111000.0 * 0.8131);
constexpr std::uint16_t kGolfCourseId = 1207;

// ゾメラ高原カントリー倶楽部 (the club, name 0) and its courses 東コース, 西コース, 南コース (names 1 to 3), in code
// page 932 as the watch stores them.
constexpr std::string_view kNames[] = {
    "\x83\x5D\x83\x81\x83\x89\x8D\x82\x8C\xB4\x83\x4A\x83\x93\x83\x67\x83\x8A\x81\x5B\x8B\xE4\x8A\x79\x95\x94",
    "\x93\x8C\x83\x52\x81\x5B\x83\x58",
    "\x90\xBC\x83\x52\x81\x5B\x83\x58",
    "\x93\xEC\x83\x52\x81\x5B\x83\x58",
};
constexpr std::uint8_t kEastCourse = 1;
constexpr std::uint8_t kWestCourse = 2;
constexpr std::uint8_t kSouthCourse = 3;

constexpr std::uint8_t kShotFlags = 0x01;
constexpr std::uint8_t kGSensorEventFlags = 0x02;
constexpr std::uint8_t kPuttFlags = 0x05;

constexpr int kTrackInterval = 5;      // seconds between track points
constexpr int kAcquirePoints = 8;      // points without a 3D fix after the watch is switched on
constexpr int kReacquirePoints = 3;    // points with a 2D fix after coming out of a building
constexpr double kWalkSpeed = 1.2;     // metres per second
constexpr double kGreenSpeed = 0.7;    // metres per second, between putts
constexpr double kGreenRadius = 12.0;  // a ball this close to the pin lies on the green and is putted
constexpr int kMaxPutts = 3;

struct Metres {
    double east = 0;
    double north = 0;
};

constexpr Metres kClubhouse{0, 0};

struct HoleLayout {
    Metres tee;
    Metres green;
};

// Tee and green of each hole, metres east and north of the clubhouse. Par 36, 36 and 35.
constexpr HoleLayout kEastHoles[] = {
    {{40, 20}, {380, 60}},      {{410, 90}, {520, 540}},    {{560, 570}, {700, 660}},
    {{730, 640}, {1020, 480}},  {{1050, 450}, {1080, 100}}, {{1060, 60}, {950, -90}},
    {{920, -110}, {600, -260}}, {{570, -240}, {140, -420}}, {{120, -380}, {40, -50}},
};
constexpr HoleLayout kWestHoles[] = {
    {{-40, 30}, {-360, 120}},     {{-390, 150}, {-520, 470}},   {{-500, 510}, {-640, 580}},
    {{-680, 560}, {-1090, 320}},  {{-1110, 280}, {-1060, -70}}, {{-1030, -100}, {-760, -300}},
    {{-730, -300}, {-580, -380}}, {{-560, -400}, {-240, -520}}, {{-220, -490}, {-40, -40}},
};
constexpr HoleLayout kSouthHoles[] = {
    {{-20, -580}, {-330, -760}},   {{-350, -800}, {-420, -1150}}, {{-400, -1190}, {-250, -1270}},
    {{-220, -1280}, {230, -1440}}, {{260, -1420}, {420, -1110}},  {{430, -1070}, {500, -920}},
    {{520, -880}, {400, -560}},    {{360, -600}, {200, -1000}},   {{170, -980}, {30, -640}},
};

double Distance(Metres a, Metres b) {
    const double east = b.east - a.east;
    const double north = b.north - a.north;
    return std::sqrt(east * east + north * north);
}

// The point `distance` metres from `from` toward `to`, moved `lateral` metres to the right of that line.
Metres Toward(Metres from, Metres to, double distance, double lateral) {
    const double length = Distance(from, to);
    if (length == 0) return from;
    const double east = (to.east - from.east) / length;
    const double north = (to.north - from.north) / length;
    return {from.east + east * distance + north * lateral, from.north + north * distance - east * lateral};
}

// A point `distance` metres from `centre` in a random direction (square roots only, no trigonometry, so the
// bytes do not depend on the maths library).
Metres Around(Metres centre, double distance, DemoRandom& random) {
    for (;;) {
        const double east = random.Between(-1, 1);
        const double north = random.Between(-1, 1);
        const double length = std::sqrt(east * east + north * north);
        if (length > 0.2 && length <= 1.0)
            return {centre.east + east / length * distance, centre.north + north / length * distance};
    }
}

// Where the next shot from `ball` comes to rest: long holes are played in full shots, then the ball is
// aimed at the pin and misses it by more the longer the shot was.
Metres NextLie(Metres ball, Metres pin, int stroke, DemoRandom& random) {
    const double remaining = Distance(ball, pin);
    if (remaining > 230.0) {
        const double carry = stroke == 1 ? random.Between(190, 235) : random.Between(150, 195);
        return Toward(ball, pin, carry, random.Between(-15, 15));
    }
    const double miss = remaining < 40.0 ? 0.5 + 0.1 * remaining : 2.0 + 0.12 * remaining;
    return Around(pin, random.Between(0.3, 1.0) * miss, random);
}

// How far from the hole a putt from `distance` metres stops; 0 when it drops.
double PuttLeaves(double distance, DemoRandom& random) {
    if (distance < 1.0) return random.Chance(0.92) ? 0 : random.Between(0.2, 0.5);
    if (distance < 3.0) return random.Chance(0.45) ? 0 : random.Between(0.3, 0.9);
    if (random.Chance(0.06)) return 0;
    return distance > 9.0 && random.Chance(0.15) ? random.Between(1.5, 2.6) : random.Between(0.3, 1.4);
}

struct RoundDate {
    int year;
    int month;
    int day;
};

// The player with the watch: moves second by second and has the watch log a track point every few seconds,
// and a mark or a G-sensor event when asked.
class RoundWalker {
  public:
    RoundWalker(DemoPlayImage& image, DemoRandom& random, RoundDate date, int startSecond)
        : image_(&image), random_(&random), date_(date), second_(startSecond), nextPoint_(startSecond) {}

    std::uint32_t Time() const {
        return PackDateTime(date_.year, date_.month, date_.day, second_ / 3600, second_ / 60 % 60, second_ % 60);
    }
    Metres Position() const { return position_; }

    void SetHole(std::uint8_t courseId, std::uint8_t hole) { place_ = static_cast<std::uint8_t>(courseId | hole << 3); }
    void SetIndoors(bool indoors) {
        if (indoors_ && !indoors) acquiring_ = kReacquirePoints;
        indoors_ = indoors;
    }

    void Stay(int seconds) {
        for (int i = 0; i < seconds; ++i) Tick();
    }
    void WalkTo(Metres target, double speed) {
        for (double left = Distance(position_, target); left > speed; left -= speed) {
            position_ = Toward(position_, target, speed, 0);
            Tick();
        }
        position_ = target;
        Tick();
    }

    void Mark(std::uint8_t flags, std::uint8_t stroke) { Add(flags, stroke, 1.0); }
    DemoGSensorEvent GSensorEvent(std::uint8_t stroke) {
        const playdata::PlayEntry entry = Add(kGSensorEventFlags, stroke, 1.0);
        return {entry.time,    kLongitudeBase + entry.longitudeOffset,      kLatitudeBase + entry.latitudeOffset,
                kGolfCourseId, static_cast<std::uint8_t>(entry.CourseId()), static_cast<std::uint8_t>(entry.Hole())};
    }

  private:
    void Tick() {
        if (second_ >= nextPoint_) {
            UpdateGps();
            Add(0, 0, 1.5);
            nextPoint_ += kTrackInterval;
        }
        ++second_;
    }

    // Indoors the watch loses its fix; outside it needs a few points to get it back, then the number of
    // satellites drifts slowly.
    void UpdateGps() {
        if (indoors_) {
            fixMode_ = 1;
            satellites_ = random_->Range(0, 3);
        } else if (acquiring_ > 0) {
            --acquiring_;
            fixMode_ = acquiring_ > kReacquirePoints ? 1 : 2;
            satellites_ = fixMode_ == 1 ? random_->Range(2, 3) : random_->Range(4, 5);
        } else {
            fixMode_ = 3;
            if (random_->Chance(0.15)) satellites_ += random_->Chance(0.5) ? 1 : -1;
            satellites_ = std::clamp(satellites_, 6, 12);
        }
        fixType_ = fixMode_ == 1 ? 0 : (satellites_ >= 9 ? 2 : 1);
    }

    // Logs an entry at the player's position, off by up to `jitter` metres each way as a GPS fix is.
    playdata::PlayEntry Add(std::uint8_t flags, std::uint8_t stroke, double jitter) {
        playdata::PlayEntry entry;
        entry.time = Time();
        entry.longitudeOffset = Units((position_.east + random_->Between(-jitter, jitter)) * kLongitudeUnitsPerMetre);
        entry.latitudeOffset = Units((position_.north + random_->Between(-jitter, jitter)) * kLatitudeUnitsPerMetre);
        entry.place = place_;
        entry.additionalNumber = stroke;
        entry.flags = flags;
        entry.gpsState = static_cast<std::uint8_t>(fixType_ | fixMode_ << 2 | satellites_ << 4);
        image_->Add(entry);
        return entry;
    }

    static std::int16_t Units(double units) {
        return static_cast<std::int16_t>(std::clamp<long>(std::lround(units), -32768, 32767));
    }

    DemoPlayImage* image_;
    DemoRandom* random_;
    RoundDate date_;
    int second_;     // since midnight
    int nextPoint_;  // the second of the next track point
    Metres position_ = kClubhouse;
    std::uint8_t place_ = 0;
    bool indoors_ = false;
    int acquiring_ = kAcquirePoints;
    int fixMode_ = 1;
    int fixType_ = 0;
    int satellites_ = 2;
};

void PlayHole(RoundWalker& walker, DemoRandom& random, const HoleLayout& layout, std::uint8_t courseId,
              std::uint8_t hole, bool swingEvent, std::vector<DemoGSensorEvent>& events) {
    walker.SetHole(courseId, hole);
    walker.WalkTo(layout.tee, kWalkSpeed);
    walker.Stay(random.Range(150, 330));  // the group ahead clears the fairway
    std::uint8_t stroke = 0;
    while (Distance(walker.Position(), layout.green) > kGreenRadius) {
        ++stroke;
        walker.Stay(random.Range(20, 45));  // choosing a club, a practice swing, the address
        if (swingEvent && stroke == 1) events.push_back(walker.GSensorEvent(stroke));
        walker.Mark(kShotFlags, stroke);
        walker.WalkTo(NextLie(walker.Position(), layout.green, stroke, random), kWalkSpeed);
    }
    double fromHole = Distance(walker.Position(), layout.green);
    for (int putts = 1; fromHole > 0; ++putts) {
        ++stroke;
        walker.Stay(random.Range(15, 40));  // reading the line
        walker.Mark(kPuttFlags, stroke);
        fromHole = putts == kMaxPutts ? 0 : PuttLeaves(fromHole, random);
        walker.WalkTo(fromHole > 0 ? Around(layout.green, fromHole, random) : layout.green, kGreenSpeed);
    }
    walker.Stay(random.Range(20, 40));  // holing out, writing down the score
}

struct Half {
    std::span<const HoleLayout> holes;
    std::uint8_t courseId;
};

struct RoundPlan {
    RoundDate date;
    int startSecond;  // since midnight, when the watch is switched on at the clubhouse
    std::uint64_t seed;
    std::vector<Half> halves;
    std::vector<int> swingEventHoles;
    const char* file;
};

DemoRound PlayRound(const RoundPlan& plan) {
    DemoRandom random(plan.seed);
    const std::uint32_t startTime =
        PackDateTime(plan.date.year, plan.date.month, plan.date.day, plan.startSecond / 3600,
                     plan.startSecond / 60 % 60, plan.startSecond % 60);
    DemoPlayImage image(startTime, kLongitudeBase, kLatitudeBase, kGolfCourseId, kNames);
    RoundWalker walker(image, random, plan.date, plan.startSecond);
    DemoRound round;
    std::uint8_t hole = 1;
    walker.SetHole(plan.halves.front().courseId, hole);
    walker.Stay(random.Range(240, 420));  // at the clubhouse door, the watch finds its position
    for (std::size_t half = 0; half < plan.halves.size(); ++half) {
        if (half > 0) {  // lunch in the clubhouse between the halves
            walker.SetHole(plan.halves[half].courseId, hole);
            walker.WalkTo(kClubhouse, kWalkSpeed);
            walker.SetIndoors(true);
            walker.Stay(random.Range(2100, 2700));
            walker.SetIndoors(false);
        }
        for (const HoleLayout& layout : plan.halves[half].holes) {
            const bool swingEvent = std::ranges::find(plan.swingEventHoles, hole) != plan.swingEventHoles.end();
            PlayHole(walker, random, layout, plan.halves[half].courseId, hole, swingEvent, round.gSensorEvents);
            ++hole;
        }
    }
    walker.WalkTo(kClubhouse, kWalkSpeed);
    walker.Stay(120);
    round.play = {startTime, std::move(image).Finish(), plan.file};
    return round;
}

}  // namespace

DemoRound EighteenHoleRound() {
    return PlayRound({{2023, 10, 14},
                      8 * 3600 + 5 * 60 + 10,
                      0x5A0E'7A18,
                      {{kEastHoles, kEastCourse}, {kWestHoles, kWestCourse}},
                      {1, 4, 8, 11, 15, 18},
                      "plays/0.bin"});
}

DemoRound NineHoleRound() {
    return PlayRound({{2023, 10, 21},
                      13 * 3600 + 20 * 60 + 5,
                      0x5A0E'7A09,
                      {{kSouthHoles, kSouthCourse}},
                      {2, 5, 9},
                      "plays/1.bin"});
}

}  // namespace zomera::sim
