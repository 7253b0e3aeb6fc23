#pragma once
// The signed-in reader's profile: the one record of who she is, held by the account
// manager (whose `currentUser...` fields it is) and copied as a whole wherever a profile
// moves: from a sign-in answer, into and out of the saved session.
//
//   ReaderProfile reader = account->profile();     // a copy of all of it
//   reader.currentUserToken = answer.accesstoken;
//   account->profile() = reader;                   // back, all at once
//
// The field names are the session record's keys (persistent_session.h); the password is
// never filled and the token is never logged.

#include <boost/describe.hpp>
#include <string>

namespace pelko {

struct ReaderProfile {
  std::string currentUserId;
  std::string currentUserName;
  std::string currentUserEmail;
  std::string currentUserPassword;  // never filled; saved and restored empty
  std::string currentUserFirstName;
  std::string currentUserLastName;
  std::string currentUserToken;  // kept in the secret store, never logged
  std::string currentUserImage;
  std::string currentUserBirthdate;
  std::string currentUserNationality;
  std::string currentUserSince;

  ReaderProfile& profile() { return *this; }
  [[nodiscard]] const ReaderProfile& profile() const { return *this; }
};
BOOST_DESCRIBE_STRUCT(ReaderProfile, (),
                      (currentUserId, currentUserName, currentUserEmail, currentUserPassword,
                       currentUserFirstName, currentUserLastName, currentUserToken,
                       currentUserImage, currentUserBirthdate, currentUserNationality,
                       currentUserSince))

}  // namespace pelko
