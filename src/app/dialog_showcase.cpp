/*
 * Opens the shared message box and loader with fixed texts and reports what was answered. Each
 * question registers OnAnswer before it opens the box, and the two asking flags tell OnAnswer
 * which of the box's result fields to read.
 */
#include "app/dialog_showcase.h"

#include "platform/widgets/label.h"
#include "shell/debug_log_manager.h"
#include "shell/loader_box.h"
#include "shell/message_box_manager.h"

namespace pelko {

namespace {
MessageBoxManager* Box() {
  return MessageBoxManager::Instance.Get();
}
}  // namespace

void DialogShowcase::Listen() {
  if (MessageBoxManager* box = Box()) {
    box->OnTwoOptionsMessageCallback.Add(this, &DialogShowcase::OnAnswer);
  }
}

void DialogShowcase::OnAnswer(bool isYes) {
  MessageBoxManager* box = Box();
  if (!box) return;
  // Taken off after one answer and added again by the next question, so that answers to dialogs
  // opened by others do not end up in this label.
  box->OnTwoOptionsMessageCallback.Remove(this, &DialogShowcase::OnAnswer);
  std::string answer = isYes ? "Respuesta: sí" : "Respuesta: no";
  if (isYes && askingAmount_) answer = "Cantidad: " + std::to_string(box->amountRequested);
  // Options are shown counted from one: a requestedOption of 1 prints "Opción: 2".
  if (isYes && askingOption_) answer = "Opción: " + std::to_string(box->requestedOption + 1);
  // Cleared after a "no" as well; a flag left set would make the next plain question report an
  // amount or option.
  askingAmount_ = askingOption_ = false;
  if (Label* label = answerText.Get()) label->SetText(answer);
  Log(answer);
}

void DialogShowcase::ShowAlert() {
  if (MessageBoxManager* box = Box()) box->ShowAlertMessage("Aviso", "¡Hola! Esto es una alerta.");
}

void DialogShowcase::AskQuestion() {
  MessageBoxManager* box = Box();
  if (!box) return;
  Listen();
  box->ShowConfirmCancelMessage("Pregunta", "¿Te gusta leer?");
}

void DialogShowcase::AskAmount() {
  MessageBoxManager* box = Box();
  if (!box) return;
  askingAmount_ = true;
  Listen();
  box->OpenMessageBox("Cantidad", "", CurrentMessageBoxType::RequestAmount,
                      CurrentMessageBoxValueType::String, {}, 0, 5);
}

void DialogShowcase::AskOption() {
  MessageBoxManager* box = Box();
  if (!box) return;
  askingOption_ = true;
  Listen();
  box->OpenMessageBox("Libro", "", CurrentMessageBoxType::RequestValue,
                      CurrentMessageBoxValueType::Options, {"Uno", "Dos", "Tres"}, 1, 0);
}

void DialogShowcase::OpenLoader() {
  if (LoaderBox* loader = LoaderBox::Instance.Get()) {
    loader->OpenLoaderBox("Cargando");
    // Started only when there is a loader; the routine closes it two seconds later without holding
    // up the caller.
    StartRoutine(CloseLoaderLater());
  }
}

Routine DialogShowcase::CloseLoaderLater() {
  co_await WaitForSeconds(2.0f);
  CloseLoader();
}

void DialogShowcase::CloseLoader() {
  if (LoaderBox* loader = LoaderBox::Instance.Get()) loader->CloseLoaderBox();
}

void DialogShowcase::Log(const std::string& text) {
  if (DebugLogManager* console = DebugLogManager::Instance.Get())
    console->AddToLogText(false, text);
}

}  // namespace pelko
