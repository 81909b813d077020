#pragma once

class QLineEdit;

// Makes the edit box a password box that shows each typed character as "*".
void MakePasswordBox(QLineEdit* edit);
