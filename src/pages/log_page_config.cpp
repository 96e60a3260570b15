// The two log pages' configurations.
#include "pages/log_page_config.h"

#include "core/logs/gsensor_log_csv.h"
#include "core/logs/gps_log_csv.h"

namespace zomera::pages {

// The fields, in order: the list, read and erase commands, the clear question, then the GPS CSV
// naming and saving functions.
LogPageConfig GpsLogPageConfig() {
    return {4, 5, 8, "Clear all GPS log?", GpsLogCsvFileName, SaveGpsLogCsv};
}

LogPageConfig GSensorLogPageConfig() {
    return {6, 7, 9, "Clear all G-Sensor log?", GSensorLogCsvFileName, SaveGSensorLogCsv};
}

}  // namespace zomera::pages
