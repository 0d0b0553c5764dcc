// The everyday handling of the ensemble at the prompt: the program's limits
// and the models held (version, which, info, energy), the current model
// (choose), copies and resets of models (copy, move, initial), the chain
// identifier, rigid moves (center, translate, detranslate, rotate, random),
// the trace level (debug) and the line history (history).
#pragma once

namespace quillon {

void VersionCommand(int token);
void CenterCommand(int token);
void DebugCommand(int token);
void CopyCommand(int token);
void MoveCommand(int token);
void TranslateCommand(int token);
void DetranslateCommand(int token);
void ChainCommand(int token);
void EnergyCommand(int token);
void WhichCommand(int token);
void HistoryCommand(int token);
void InfoCommand(int token);
void ChooseCommand(int token);
void InitialCommand(int token);
void RandomCommand(int token);
void RotateCommand(int token);

}  // namespace quillon
