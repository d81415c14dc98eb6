// The one random generator behind PickRandom.
#pragma once

// Seeds the generator from the system's entropy source, so that every run
// differs.
void SeedRandom();
