// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's fixed texts: those that say who made it and under which rights (the
// record window's footer, the About window, the sheet), and the sample person the record
// window opens with. Neutral values.
namespace sobrimex::texts {

// Record window
inline constexpr const char* kSampleSurname = "DUPONT";
inline constexpr const char* kSampleFirstName = "Jean";
inline constexpr const char* kSampleBirthDate = "01/01/1970";
inline constexpr const char* kRightsNotice = "© 2024-2027 les contributeurs de SOBRIMEX";
inline constexpr const char* kCreditLine = "Logiciel conçu et développé par le projet SOBRIMEX";
inline constexpr const char* kRightsReservedLine = "Licence GNU GPL 3 ou ultérieure";
inline constexpr const char* kEmailAddress = "contact@example.org";

// About window
inline constexpr const char* kAuthorTitleAndName = "projet SOBRIMEX";
inline constexpr const char* kAuthorProfession = "Equipe de développement";
inline constexpr const char* kWebSite = "https://www.example.org";
inline constexpr const char* kQualifications[9] = {
    "Estimation de l'alcoolémie par la relation de Widmark",
    "Calcul exact en précision étendue",
    "Fiche imprimable au format A4",
    "Interface entièrement en français",
    "Aucune donnée conservée sur le disque",
    "Adapté aux réglages régionaux",
    "Conçu pour un usage quotidien au cabinet",
    "Aide en ligne intégrée",
    "Logiciel libre de toute publicité",
};

// Record sheet
inline constexpr const char* kSheetCreditLine = "Logiciel réalisé par le projet SOBRIMEX";
inline constexpr const char* kSheetVersionLine = "Version 2.2 , © 2024-2027 les contributeurs de SOBRIMEX";

}  // namespace sobrimex::texts
