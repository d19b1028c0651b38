// The book's further pages, after the six: their files, titles and age bands, in ring order.
// Plain data shared by the page store, the art generator that draws them from
// resources/art/pages/<name>.svg and the checks over every shipped page, so the three never
// disagree about which pages there are. The titles are the one place their wording lives.
#pragma once

// How much a page asks of the child: a few big areas with thick lines for the youngest, many
// small ones for the oldest. The area counts include the paper around the drawing.
enum PAGE_BAND { BAND_SIMPLE, BAND_MIDDLE, BAND_DETAILED };

struct EXTRA_PAGE {
  const char* lpszName;  // the file is lpszName + ".pw7", the drawing lpszName + ".svg"
  const char* lpszTitle;
  PAGE_BAND band;
};

inline constexpr EXTRA_PAGE aExtraPages[] = {
    {"whale", "Big Whale", BAND_SIMPLE},
    {"apple", "Red Apple", BAND_SIMPLE},
    {"snowman", "Snowman", BAND_SIMPLE},
    {"rocket", "Rocket", BAND_SIMPLE},
    {"car", "Little Car", BAND_SIMPLE},
    {"house", "Little House", BAND_SIMPLE},
    {"icecream", "Ice Cream", BAND_SIMPLE},
    {"fish", "Little Fish", BAND_SIMPLE},
    {"cat", "Cat", BAND_SIMPLE},
    {"sun", "Sunny Day", BAND_SIMPLE},
    {"firetruk", "Fire Engine", BAND_MIDDLE},
    {"castle", "Castle", BAND_MIDDLE},
    {"undersea", "Under the Sea", BAND_MIDDLE},
    {"spacetrp", "Space Trip", BAND_MIDDLE},
    {"cake", "Birthday Cake", BAND_MIDDLE},
    {"swings", "Playground", BAND_MIDDLE},
    {"autumn", "Autumn Tree", BAND_MIDDLE},
    {"elephant", "Elephant", BAND_MIDDLE},
    {"sailing", "Sailing", BAND_MIDDLE},
    {"garden", "Snail Garden", BAND_MIDDLE},
    {"town", "Town Street", BAND_DETAILED},
    {"reef", "Coral Reef", BAND_DETAILED},
    {"dragon", "Friendly Dragon", BAND_DETAILED},
    {"train", "Steam Train", BAND_DETAILED},
    {"picnic", "Picnic", BAND_DETAILED},
    {"station", "Space Station", BAND_DETAILED},
    {"winter", "Winter Village", BAND_DETAILED},
    {"butterfl", "Butterflies", BAND_DETAILED},
    {"owl", "Owl at Night", BAND_DETAILED},
    {"tower", "Fairy Tower", BAND_DETAILED},
};
inline constexpr int EXTRA_PAGE_COUNT = sizeof aExtraPages / sizeof aExtraPages[0];
