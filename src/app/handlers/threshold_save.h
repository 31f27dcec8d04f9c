#pragma once
// Saving a sensor's automatic video threshold into its EEPROM, after the operator confirmed that
// the measuring section is uncovered (the sensor learns the threshold from what it sees).
namespace korvo::app {

struct AppContext;

void CC_CBTNSaveVideoThresholdA(AppContext& context, int event);
void CC_CBTNSaveVideoThresholdB(AppContext& context, int event);

// Both save buttons of both layouts.
void BindThresholdSave(AppContext& context);

} // namespace korvo::app
