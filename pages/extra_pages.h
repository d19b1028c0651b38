// The book's further pages, after the six: their files, titles and age bands, in ring order.
// Plain data shared by the page store, the art generator that draws them from
// resources/art/pages/<name>.svg and the checks over every shipped page, so the three never
// disagree about which pages there are. Their titles' words are in the catalogue of texts.
#pragma once

#include "shell/texts.h"

// How much a page asks of the child: a few big areas with thick lines for the youngest, many
// small ones for the oldest. The area counts include the paper around the drawing.
enum PAGE_BAND { BAND_SIMPLE, BAND_MIDDLE, BAND_DETAILED };

struct EXTRA_PAGE {
  const char* lpszName;  // the file is lpszName + ".pw7", the drawing lpszName + ".svg"
  TEXT_ID title;  // in the catalogue, shell/texts_en.def
  PAGE_BAND band;
};

inline constexpr EXTRA_PAGE aExtraPages[] = {
    {"whale", IDS_TITLE_WHALE, BAND_SIMPLE},
    {"apple", IDS_TITLE_APPLE, BAND_SIMPLE},
    {"snowman", IDS_TITLE_SNOWMAN, BAND_SIMPLE},
    {"rocket", IDS_TITLE_ROCKET, BAND_SIMPLE},
    {"car", IDS_TITLE_CAR, BAND_SIMPLE},
    {"house", IDS_TITLE_HOUSE, BAND_SIMPLE},
    {"icecream", IDS_TITLE_ICECREAM, BAND_SIMPLE},
    {"fish", IDS_TITLE_FISH, BAND_SIMPLE},
    {"cat", IDS_TITLE_CAT, BAND_SIMPLE},
    {"sun", IDS_TITLE_SUN, BAND_SIMPLE},
    {"firetruk", IDS_TITLE_FIRETRUK, BAND_MIDDLE},
    {"castle", IDS_TITLE_CASTLE, BAND_MIDDLE},
    {"undersea", IDS_TITLE_UNDERSEA, BAND_MIDDLE},
    {"spacetrp", IDS_TITLE_SPACETRP, BAND_MIDDLE},
    {"cake", IDS_TITLE_CAKE, BAND_MIDDLE},
    {"swings", IDS_TITLE_SWINGS, BAND_MIDDLE},
    {"autumn", IDS_TITLE_AUTUMN, BAND_MIDDLE},
    {"elephant", IDS_TITLE_ELEPHANT, BAND_MIDDLE},
    {"sailing", IDS_TITLE_SAILING, BAND_MIDDLE},
    {"garden", IDS_TITLE_GARDEN, BAND_MIDDLE},
    {"town", IDS_TITLE_TOWN, BAND_DETAILED},
    {"reef", IDS_TITLE_REEF, BAND_DETAILED},
    {"dragon", IDS_TITLE_DRAGON, BAND_DETAILED},
    {"train", IDS_TITLE_TRAIN, BAND_DETAILED},
    {"picnic", IDS_TITLE_PICNIC, BAND_DETAILED},
    {"station", IDS_TITLE_STATION, BAND_DETAILED},
    {"winter", IDS_TITLE_WINTER, BAND_DETAILED},
    {"butterfl", IDS_TITLE_BUTTERFL, BAND_DETAILED},
    {"owl", IDS_TITLE_OWL, BAND_DETAILED},
    {"tower", IDS_TITLE_TOWER, BAND_DETAILED},
};
inline constexpr int EXTRA_PAGE_COUNT = sizeof aExtraPages / sizeof aExtraPages[0];
