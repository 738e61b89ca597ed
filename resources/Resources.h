#pragma once

// Registers the compiled-in pictures; safe to call any number of times.
void InitOmbrelResources();
