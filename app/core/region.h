#pragma once
// The region the device serves: it chooses the analysis server and the
// folder on the update server. Settings position 11 stores it as its decimal
// number. A number outside the four (written into config.txt by hand) is
// kept as it stands, and each user says what such a number gets.

enum class Region : int { US = 0, India = 1, China = 2, Philippines = 3 };
